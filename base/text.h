// Text primitives every layer shares: ASCII case (how host names, header names and schemes
// compare), hexadecimal digits, and UTF-8 (decoding, validation and repair the way a UTF-8 decoder
// does it: each maximal ill-formed subpart becomes one U+FFFD).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyhop {

constexpr bool is_ascii_upper_alpha(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr char to_ascii_lower(char c) {
    return is_ascii_upper_alpha(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr char32_t to_ascii_lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}
constexpr char to_ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// The value of an ASCII hexadecimal digit in either case, or -1 for any other character.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = to_ascii_lower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

void ascii_lowercase_in_place(std::string& text);
std::string ascii_lowercase(std::string_view text);

// Equal but for the case of ASCII letters; bytes outside ASCII compare exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);

inline constexpr char32_t replacement_character = 0xFFFD;
inline constexpr std::string_view replacement_character_utf8 = "\xEF\xBF\xBD";

// One step of a UTF-8 decoder at `at`: the scalar value and the bytes it took. An ill-formed
// sequence gives U+FFFD, `well_formed` false, and the length of its maximal ill-formed subpart.
struct Utf8Step {
    char32_t code_point;
    std::size_t length;
    bool well_formed;
};
Utf8Step decode_utf8_step(std::string_view text, std::size_t at);

// The scalar value that starts at text[pos]; advances pos past it (or past the ill-formed
// subpart, giving U+FFFD).
inline char32_t next_code_point(std::string_view text, std::size_t& pos) {
    const Utf8Step step = decode_utf8_step(text, pos);
    pos += step.length;
    return step.code_point;
}

bool is_valid_utf8(std::string_view text);
// The longest prefix of `text` of at most `max_bytes` bytes that does not end inside a UTF-8
// sequence: text cut to fit a limit stays readable.
constexpr std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    std::size_t end = max_bytes;
    // Continuation bytes are 10xxxxxx: back to the start of the sequence the cut falls in.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}
// `text` with each maximal ill-formed subpart replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

void append_utf8(char32_t code_point, std::string& out);
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);

}  // namespace tallyhop
