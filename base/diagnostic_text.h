// Page-chosen text (an address, an engine's error message about it) made fit for one line of the
// shell's standard error, which on a desktop is the user's journal: a page must not be able to
// write megabytes there, start a new line, or send terminal control sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyhop {

// How long an address may be in a diagnostic line: enough to recognise it.
inline constexpr std::size_t max_diagnostic_address_bytes = 200;
// How long any other page-chosen text may be (an error message that may quote the address).
inline constexpr std::size_t max_diagnostic_text_bytes = 300;

// `text` with every byte outside printable ASCII written as "\xHH" ("\n", "\r" and "\t" as such)
// and the backslash as "\\", cut to at most `max_bytes` bytes (never inside an escape) and then
// ending in "..." when anything was left out. Non-ASCII bytes are escaped too: a bidirectional
// override or a look-alike letter in an address could make the line say something else.
std::string diagnostic_text(std::string_view text, std::size_t max_bytes);

// An address in a diagnostic line.
inline std::string diagnostic_address(std::string_view address) {
    return diagnostic_text(address, max_diagnostic_address_bytes);
}

}  // namespace tallyhop
