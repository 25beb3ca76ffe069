// The spell checker's languages come from the locale's language names.
#include "platform/spelling_languages.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

TEST(SpellingLanguages, LocaleNamesBecomeDictionaryNames) {
    struct Case {
        std::vector<std::string_view> names;
        std::vector<std::string> languages;
    };
    const Case cases[] = {
        {{"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US", "en"}},
        {{"de_DE.UTF-8@euro", "de_DE@euro", "de_DE", "de", "C"}, {"de_DE", "de"}},
        // LANGUAGE with two languages keeps the user's order.
        {{"fr_CA", "fr", "en_GB", "en", "C"}, {"fr_CA", "fr", "en_GB", "en"}},
        {{"C.UTF-8", "C"}, {}},
        {{"POSIX"}, {}},
        {{}, {}},
        // Nothing that could be read as a path or an option reaches the spell checker.
        {{"../x", "-x", "", "pt_BR"}, {"pt_BR"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spelling_languages(c.names), c.languages);
    }
}

}  // namespace
}  // namespace tallyhop::platform
