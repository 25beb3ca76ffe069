// The spell checker's languages from the user's locale: the language names the C library derives
// from LANGUAGE, LC_ALL, LC_MESSAGES and LANG ("de_DE.UTF-8", "de_DE", "de", "C"), reduced to the
// dictionary names spell checkers use ("de_DE", "de").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallyhop::platform {

// In the order given, without duplicates: the encoding (".UTF-8") and modifier ("@euro") are
// dropped, and the "C" and "POSIX" locales, which name no language, are left out.
std::vector<std::string> spelling_languages(const std::vector<std::string_view>& locale_names);

}  // namespace tallyhop::platform
