#include "url/code_points.h"

#include <algorithm>

namespace tallyhop::url {

bool is_ascii_string(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return is_ascii(c); });
}

void ascii_lowercase(std::string& text) {
    for (char& c : text) {
        c = to_ascii_lower(c);
    }
}

namespace {

// The bounds of the first continuation byte after a lead byte; 0 when the lead is invalid.
int sequence_length(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
        return 4;
    }
    return 0;
}

// Walks text as a UTF-8 decoder does; calls emit(bytes) per scalar value, with the bytes of
// U+FFFD for each maximal ill-formed subpart. Returns whether every sequence was well formed.
template <typename Emit>
bool decode_utf8(std::string_view text, Emit emit) {
    bool well_formed = true;
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            emit(text.substr(i, 1));
            ++i;
            continue;
        }
        unsigned char low = 0;
        unsigned char high = 0;
        int length = sequence_length(lead, low, high);
        std::size_t j = i + 1;
        bool complete = length > 0;
        for (int k = 1; complete && k < length; ++k, ++j) {
            auto byte = j < text.size() ? static_cast<unsigned char>(text[j]) : 0;
            if (j >= text.size() || byte < low || byte > high) {
                complete = false;
                break;
            }
            low = 0x80;
            high = 0xBF;
        }
        if (complete) {
            emit(text.substr(i, j - i));
        } else {
            emit("\xEF\xBF\xBD");
            well_formed = false;
        }
        i = j;
    }
    return well_formed;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (char c : text) {
        if (!is_ascii(c)) {
            return decode_utf8(text, [](std::string_view) {});
        }
    }
    return true;
}

std::string repair_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    decode_utf8(text, [&](std::string_view bytes) { out.append(bytes); });
    return out;
}

bool is_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && text[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view text) {
    if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2)))
        return false;
    if (text.size() == 2)
        return true;
    char next = text[2];
    return next == '/' || next == '\\' || next == '?' || next == '#';
}

}  // namespace tallyhop::url
