/*
 * Tests whole strings against the ASCII classes and recognises Windows drive letters, either as
 * the entire text or as a prefix.
 */
#include "url/code_points.h"

#include <algorithm>

namespace tallyhop::url {

bool is_ascii_string(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return is_ascii(c); });
}

bool is_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && text[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view text) {
    if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) {
        return false;
    }
    if (text.size() == 2) {
        return true;
    }
    // The drive letter must be a complete segment: "C:/x" and "C|?q" match, but "C:x" does not.
    char next = text[2];
    return next == '/' || next == '\\' || next == '?' || next == '#';
}

}  // namespace tallyhop::url
