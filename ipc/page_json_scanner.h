// Reads a page's JSON text token by token without building any value: whether the text is JSON
// the bounded reader (page_json.h) reads, and where the members of an object and their values
// are. Its grammar is the reader's, so that text it passes decodes without error later and text
// it refuses is refused with the reader's own words; the readers of page JSON are held to that one
// verdict by tests and by a fuzz target.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::ipc {

class PageJsonScanner {
public:
    // A byte order mark that opens the text is passed over, as the reader does.
    explicit PageJsonScanner(std::string_view text);

    // "{" next (after whitespace): entered.
    bool enter_object();
    // "}" next, closing the object entered last: left. Otherwise nothing is consumed.
    bool leave_object();
    // "," next: consumed.
    bool next_member();
    // A member's name and its ":": the name as written, quotes and escapes included
    // (json_string_value reads it).
    std::optional<std::string_view> member_name();
    // One value of any kind, size and depth: its text as written.
    std::optional<std::string_view> value_text();

    // Only whitespace is left, every container is closed, and every string was well-formed UTF-8.
    bool at_valid_end();
    // Some container opened deeper than the reader's limit (the scan goes on past it, so that the
    // members of a text too deep to be read can still be found).
    bool too_deep() const { return m_too_deep; }

private:
    void skip_whitespace();
    bool skip_string();
    bool skip_number();
    bool skip_literal(std::string_view literal);
    bool open(char closer);

    std::string_view m_text;
    std::size_t m_at = 0;
    // The closing bracket of each open container, innermost last.
    std::string m_closers;
    bool m_non_ascii = false;
    bool m_too_deep = false;
};

// The value of a string that the scanner passed (its text as written, quotes included): escapes
// decoded, and escaped lone surrogates read as U+FFFD, as the reader reads them.
std::string json_string_value(std::string_view written);

// Whether `text` is one JSON value that the bounded reader reads without error, within its limits;
// the error is the reader's own message.
Result<void> check_page_json(std::string_view text);

// The reader's message for a text the scanner refused: the limit it passes, its NUL byte, or the
// JSON library's syntax error.
std::string page_json_refusal(std::string_view text);

}  // namespace tallyhop::ipc
