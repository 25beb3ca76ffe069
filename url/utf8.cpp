/*
 * Converts between UTF-8 bytes and code points. Decoding a string repeats the single-step decoder,
 * which moves the position by at least one byte per call, so the loop ends on malformed input too.
 * Encoding a string appends each code point in one to four bytes.
 */
#include "url/utf8.h"

namespace tallyhop::url {

char32_t next_code_point(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Read without a bounds check, so pos must be below text.size() on entry.
    unsigned char lead = byte(pos++);
    if (lead < 0x80)
        return lead;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    // C0 and C1 could start only overlong forms, so they fall through to the replacement
    // character, as do stray continuation bytes and leads above F4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        // The narrower range for the second byte shuts out overlong forms here and after F0; after
        // F4 it caps values at U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kReplacementCharacter;
    }
    for (int k = 1; k < length; ++k) {
        // The offending byte is not consumed: E2 82 41 gives U+FFFD, then 'A'.
        if (pos >= text.size() || byte(pos) < low || byte(pos) > high)
            return kReplacementCharacter;
        // Each step adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(pos++) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        out += next_code_point(text, pos);
    return out;
}

void append_utf8(char32_t code_point, std::string& out) {
    if (code_point < 0x80) {
        out += char(code_point);
    } else if (code_point < 0x800) {
        out += char(0xC0 | (code_point >> 6));
        out += char(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += char(0xE0 | (code_point >> 12));
        out += char(0x80 | ((code_point >> 6) & 0x3F));
        out += char(0x80 | (code_point & 0x3F));
    } else {
        out += char(0xF0 | (code_point >> 18));
        out += char(0x80 | ((code_point >> 12) & 0x3F));
        out += char(0x80 | ((code_point >> 6) & 0x3F));
        out += char(0x80 | (code_point & 0x3F));
    }
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t code_point : text)
        append_utf8(code_point, out);
    return out;
}

}  // namespace tallyhop::url
