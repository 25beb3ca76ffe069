/*
 * Decides per byte whether URL text must be escaped, using 256-entry tables built at compile time,
 * and turns escapes back into bytes. The tables grow from one another through with, so a character
 * added to one set also reaches every set derived from it. Encoding goes through the header's
 * append_percent_encoded; decoding needs no set.
 */
#include "url/percent_encoding.h"

#include <array>
#include <cstdint>

#include "url/code_points.h"

namespace tallyhop::url {
namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet with(ByteSet set, std::string_view extra) {
    // The cast keeps the index in 0 to 255 where char is signed.
    for (char c : extra) {
        set[static_cast<unsigned char>(c)] = true;
    }
    return set;
}

constexpr ByteSet build_c0_control_set() {
    ByteSet set{};
    for (int i = 0; i < 256; ++i) {
        // Covers the controls, 0x7F and all bytes from 0x80 up, so the bytes of multi-byte UTF-8
        // sequences are in each derived set too.
        set[i] = i < 0x20 || i > 0x7E;
    }
    return set;
}

constexpr ByteSet c0_control_set = build_c0_control_set();
constexpr ByteSet fragment_set = with(c0_control_set, " \"<>`");
constexpr ByteSet query_set = with(c0_control_set, " \"#<>");
constexpr ByteSet special_query_set = with(query_set, "'");
// Built on query_set, not on fragment_set, so the backquote has to be added again here.
constexpr ByteSet path_set = with(query_set, "?^`{}");
constexpr ByteSet userinfo_set = with(path_set, "/:;=@[\\]|");
constexpr ByteSet component_set = with(userinfo_set, "$%&+,");
constexpr ByteSet form_urlencoded_set = with(component_set, "!'()~");

}  // namespace

const std::array<bool, 256>& percent_encode_table(PercentEncodeSet set) {
    switch (set) {
        case PercentEncodeSet::C0Control:
            return c0_control_set;
        case PercentEncodeSet::Fragment:
            return fragment_set;
        case PercentEncodeSet::Query:
            return query_set;
        case PercentEncodeSet::SpecialQuery:
            return special_query_set;
        case PercentEncodeSet::Path:
            return path_set;
        case PercentEncodeSet::Userinfo:
            return userinfo_set;
        case PercentEncodeSet::Component:
            return component_set;
        case PercentEncodeSet::FormUrlencoded:
            return form_urlencoded_set;
    }
    // Reached only for a value outside the enumerators; the switch has no default.
    return c0_control_set;
}

bool in_percent_encode_set(PercentEncodeSet set, unsigned char byte) {
    return percent_encode_table(set)[byte];
}

void append_utf8_percent_encoded(std::string& out, std::string_view text, PercentEncodeSet set) {
    for (char c : text) {
        append_percent_encoded(out, c, set);
    }
}

std::string utf8_percent_encode(std::string_view text, PercentEncodeSet set) {
    std::string out;
    out.reserve(text.size());
    append_utf8_percent_encoded(out, text, set);
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%4" is copied unchanged. Output is
        // not scanned again: "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex_digit(text[i + 1]) &&
            is_ascii_hex_digit(text[i + 2])) {
            out +=
                static_cast<char>(hex_digit_value(text[i + 1]) * 16 + hex_digit_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace tallyhop::url
