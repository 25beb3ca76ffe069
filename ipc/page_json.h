// The JSON reader for everything a page sends (request bodies, messages). A page's text is
// bounded in size and nesting before a value is built, so that nothing later (copying, dumping,
// comparing or converting the value, all recursive) can run out of stack, and the value stays
// within a known multiple of the text's size in memory. Escaped lone surrogates ("\ud800"),
// which JavaScript strings allow, are read as U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tallyhop::ipc {

// Deeper than this, a page's JSON is refused; every value built from page input is at most this
// deep. 128 levels leave any realistic argument room and keep recursion on it shallow.
inline constexpr std::size_t max_page_json_depth = 128;
// Larger than this, a page's JSON text is refused before it is parsed.
inline constexpr std::size_t max_page_json_bytes = 16 * 1024 * 1024;

// The JSON library takes a NUL byte for the end of the text, so it would read "{}\0junk" as "{}".
// A raw NUL is never part of JSON text (inside a string it must be escaped), so every reader of
// page JSON refuses text that holds one: this is the error it gives, or nothing when there is none.
std::optional<std::string> nul_byte_error(std::string_view text);

// Parses `text` as one JSON value. The error is the reader's message: the parser's for a syntax
// error, or one that names the limit that the text passes.
Result<nlohmann::json> read_page_json(std::string_view text);

// `text` with every escaped lone surrogate (a "\uXXXX" escape of U+D800..U+DFFF that is not half
// of an escaped pair) turned into "\ufffd"; the text keeps its length. Anything that is not JSON
// is passed over and left to the parser.
std::string replace_lone_surrogate_escapes(std::string_view text);

}  // namespace tallyhop::ipc
