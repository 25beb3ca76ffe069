// Percent-encode sets and percent-encoding/decoding of UTF-8 text.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tallyhop::url {

enum class PercentEncodeSet {
    C0Control,
    Fragment,
    Query,
    SpecialQuery,
    Path,
    Userinfo,
    Component,
    FormUrlencoded,
};

// The set as a table indexed by byte.
const std::array<bool, 256>& percent_encode_table(PercentEncodeSet set);

// Whether the byte is in the set. Every byte of a non-ASCII code point is in every set, so
// encoding byte by byte equals UTF-8 percent-encoding code point by code point.
bool in_percent_encode_set(PercentEncodeSet set, unsigned char byte);

// Appends the byte, percent-encoded when it is in the set. Inline: the parser calls it per byte.
inline void append_percent_encoded(std::string& out, char byte, PercentEncodeSet set) {
    auto value = static_cast<unsigned char>(byte);
    if (!percent_encode_table(set)[value]) {
        out += byte;
        return;
    }
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    const char encoded[3] = {'%', hex_digits[value >> 4], hex_digits[value & 0xF]};
    out.append(encoded, 3);
}
// UTF-8 percent-encodes the (UTF-8) text with the set.
std::string utf8_percent_encode(std::string_view text, PercentEncodeSet set);
void append_utf8_percent_encoded(std::string& out, std::string_view text, PercentEncodeSet set);

// Percent-decodes to bytes; "%" not followed by two hex digits stays as is.
std::string percent_decode(std::string_view text);

}  // namespace tallyhop::url
