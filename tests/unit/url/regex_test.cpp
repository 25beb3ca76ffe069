// The small regular expression engine URL patterns compile to.
#include <gtest/gtest.h>

#include "url/regex.h"

namespace tallyhop::url {
namespace {

TEST(Regex, MatchesWithEcmaScriptSemantics) {
    const struct {
        const char* pattern;
        const char* input;
        bool matches;
        std::vector<std::optional<std::string>> groups;
    } cases[] = {
        {"^([^\\/]+?)$", "abc", true, {"abc"}},
        {"^([^\\/]+?)$", "a/c", false, {}},
        {"^(?:/([^\\/]+?))?$", "", true, {std::nullopt}},
        {"^(a|ab)(c|bcd)(d*)$", "abcd", true, {"a", "bcd", ""}},
        {"^(.*)?$", "", true, {std::nullopt}},  // an empty optional iteration is not taken
        {"^(\\d+)-(?<x>[a-f]{2,3})$", "42-abc", true, {"42", "abc"}},
        {"^[\\d&&[0-1]]+$", "0101", true, {}},
        {"^[[a-z]--a]+$", "bcd", true, {}},
        {"^[[a-z]--a]+$", "abc", false, {}},
        {"^a{2}$", "aaa", false, {}},
        {"^\\u{61}\\x62$", "ab", true, {}},
    };
    for (const auto& entry : cases) {
        auto regex = Regex::compile(entry.pattern);
        ASSERT_TRUE(regex) << entry.pattern;
        std::vector<std::optional<std::string_view>> groups;
        EXPECT_EQ(regex->exec(entry.input, &groups), entry.matches) << entry.pattern;
        if (!entry.matches)
            continue;
        ASSERT_EQ(groups.size(), entry.groups.size()) << entry.pattern;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].has_value(), entry.groups[i].has_value()) << entry.pattern;
            if (groups[i] && entry.groups[i]) {
                EXPECT_EQ(*groups[i], *entry.groups[i]);
            }
        }
    }
}

TEST(Regex, IgnoreCase) {
    auto regex = Regex::compile("^abc[d-f]$", true);
    ASSERT_TRUE(regex);
    EXPECT_TRUE(regex->exec("ABcE"));
}

TEST(Regex, RejectsWhatTheVFlagForbids) {
    for (const char* pattern : {"(", "a)", "[a", "*", "a{", "}", "\\m", "\\H", "(?R)", "(?=a)",
                                "\\1", "[a-]", "[&&a]", "a{3,2}", "[^/]"}) {
        EXPECT_FALSE(Regex::compile(pattern)) << pattern;
    }
}

}  // namespace
}  // namespace tallyhop::url
