// Reads a page's JSON text token by token without building any value: where a message's members
// are, and whether a value is one the bounded reader (page_json.h) reads without error. It only
// ever answers "yes" or "not sure": on "not sure" the caller hands the text to the bounded reader,
// whose errors are the ones a page sees. "Yes" promises that the bounded reader reads the text
// (or the part of it that was skipped) without error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ipc/page_json.h"

namespace tallyhop::bridge {

class PageJsonScanner {
public:
    explicit PageJsonScanner(std::string_view text) : m_text(text) {}

    // "{" next (after whitespace); entered.
    bool enter_object();
    // "}" next; left. Otherwise nothing is consumed.
    bool leave_object();
    // "," next; consumed.
    bool next_member();
    // A member name without escapes and its ":".
    std::optional<std::string_view> member_name();

    // Values. Each consumes the value when it answers.
    // A string without escapes: its contents.
    std::optional<std::string_view> plain_string();
    // A number of decimal digits only, up to 2^32 - 1.
    std::optional<std::uint32_t> plain_u32();
    // "true", "false" or "null" next; consumed.
    bool boolean_or_null();
    // Any value within the bounds; its text.
    std::optional<std::string_view> value_text();
    bool skip_value() { return value_text().has_value(); }
    // "null" next; consumed.
    bool null();

    // Only whitespace is left, and every string read was well-formed UTF-8.
    bool at_valid_end();

private:
    void skip_whitespace();
    bool skip_string();
    bool skip_number();
    bool skip_literal(std::string_view literal);
    bool skip_member_name();
    bool open(char closer);

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_depth = 0;
    bool m_non_ascii = false;
    // The closing bracket of each open container.
    std::array<char, ipc::max_page_json_depth + 1> m_closers{};
};

// Whether the bounded reader reads `text` as one JSON value without error; false is "not sure".
bool is_readable_page_json(std::string_view text);

}  // namespace tallyhop::bridge
