// Small readers for the texts the page sends in headers and paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::bridge {

// Only tab and visible ASCII (0x20-0x7E): what a header value must be to be read as text.
bool is_header_text(std::string_view value);

// An unsigned 32-bit decimal number: an optional leading "+", then one or more digits only.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

// `bytes` with every sequence that is not UTF-8 replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

std::string ascii_lower(std::string_view text);

// Equal but for the case of ASCII letters: how header names compare.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace tallyhop::bridge
