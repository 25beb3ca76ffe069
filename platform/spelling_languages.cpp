// Locale names to spell-checking language names.
#include "platform/spelling_languages.h"

#include <algorithm>

namespace tallyhop::platform {
namespace {

bool is_language_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::vector<std::string> spelling_languages(const std::vector<std::string_view>& locale_names) {
    std::vector<std::string> languages;
    for (std::string_view name : locale_names) {
        // A name without "." or "@" gives npos, and substr then keeps it whole; "C.UTF-8" becomes
        // "C" here, so the test below drops it.
        name = name.substr(0, name.find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX" ||
            !std::ranges::all_of(name, is_language_character)) {
            continue;
        }
        // Compared after the cut, so "de_DE.UTF-8" and "de_DE" give one entry, at the first one's
        // place.
        if (std::ranges::find(languages, name) == languages.end()) {
            languages.emplace_back(name);
        }
    }
    return languages;
}

}  // namespace tallyhop::platform
