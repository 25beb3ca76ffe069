// ASCII case and UTF-8, written once for every layer.
#include "base/text.h"

namespace tallyhop {

// Bytes outside A to Z stay as they are, so the length and any UTF-8 sequences are unchanged.
void ascii_lowercase_in_place(std::string& text) {
    for (char& c : text) {
        c = to_ascii_lower(c);
    }
}

std::string ascii_lowercase(std::string_view text) {
    std::string lower(text);
    ascii_lowercase_in_place(lower);
    return lower;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Also keeps the index within b in the loop below.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_ascii_lower(a[i]) != to_ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Reads the lead byte for the length and its share of the value, then adds six bits per
// continuation byte. E2 82 AC starts with 0x2, becomes 0x82 and ends as 0x20AC. `at` must be
// inside the text. The length returned is at least 1, so loops that advance by it come to an end.
Utf8Step decode_utf8_step(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The bounds of the first continuation byte: no overlong forms, no surrogates, nothing above
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A stray continuation byte (80 to BF), C0, C1 or anything from F5 up cannot start a
        // sequence and is consumed alone.
        return {replacement_character, 1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size() || byte(at + k) < low || byte(at + k) > high) {
            // The offending byte is left for the next step, since it may start a character: E2 82
            // 41 gives one U+FFFD of length 2, then 'A'. ED A0 stops at length 1, because A0 is
            // above the 9F allowed after ED.
            return {replacement_character, k, false};
        }
        value = (value << 6) | (byte(at + k) & 0x3F);
        // The narrowed bounds hold for the first continuation byte only; later ones may be
        // anything from 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    return {value, length, true};
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // Skips the decoder for ASCII bytes, which are valid on their own.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Step step = decode_utf8_step(text, at);
        if (!step.well_formed) {
            return false;
        }
        at += step.length;
    }
    return true;
}

std::string repair_utf8(std::string_view text) {
    std::string out;
    // A starting size only: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decode_utf8_step(text, at);
        if (step.well_formed) {
            out.append(text.substr(at, step.length));
        } else {
            out.append(replacement_character_utf8);
        }
        at += step.length;
    }
    return out;
}

// Picks the shortest form by range and writes six bits per trailing byte: U+20AC becomes E2 82 AC.
// The caller must pass a scalar value; a surrogate would be written as three bytes that
// decode_utf8_step rejects.
void append_utf8(char32_t code_point, std::string& out) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    // An upper bound, as each code point takes at least one byte.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        out += next_code_point(text, at);
    }
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t code_point : text) {
        append_utf8(code_point, out);
    }
    return out;
}

}  // namespace tallyhop
