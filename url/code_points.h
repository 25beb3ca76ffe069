// Character classes the URL algorithms are written in terms of. The parser works on UTF-8 bytes:
// every class here is ASCII, and a non-ASCII byte belongs to none of them.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace tallyhop::url {

constexpr bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_ascii_lower_alpha(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_alpha(char c) {
    return is_ascii_upper_alpha(c) || is_ascii_lower_alpha(c);
}
constexpr bool is_ascii_alphanumeric(char c) {
    return is_ascii_alpha(c) || is_ascii_digit(c);
}
constexpr bool is_ascii_hex_digit(char c) {
    return hex_digit_value(c) >= 0;
}
constexpr bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}
inline bool is_c0_control_or_space(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}
inline bool is_ascii_tab_or_newline(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

bool is_ascii_string(std::string_view text);

// "C:" or "C|"; normalized only with ":".
bool is_windows_drive_letter(std::string_view text);
bool is_normalized_windows_drive_letter(std::string_view text);
// The text begins with a drive letter followed by nothing or one of "/\?#".
bool starts_with_windows_drive_letter(std::string_view text);

}  // namespace tallyhop::url
