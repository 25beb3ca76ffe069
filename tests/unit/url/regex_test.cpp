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
        if (!entry.matches) {
            continue;
        }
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
    const struct {
        const char* pattern;
        const char* input;
        bool matches;
    } cases[] = {
        {"^abc[d-f]$", "ABcE", true},
        {"^[a-z]+$", "XYZ", true},
        {"^[a-z]$", "\xE2\x84\xAA", true},  // KELVIN SIGN folds to k
        {"^\xE2\x84\xAA$", "K", true},
        {"^[\xC3\xA0-\xC3\xA5]$", "\xC3\x85", true},  // A WITH RING ABOVE
        {"^[a-z]$", "1", false},
        {"^[^a-z]$", "Q", false},
    };
    for (const auto& c : cases) {
        auto regex = Regex::compile(c.pattern, true);
        ASSERT_TRUE(regex) << c.pattern;
        EXPECT_EQ(regex->exec(c.input), c.matches) << c.pattern << " " << c.input;
    }
}

// Classes, ranges, "." and set operations work on code points: a non-ASCII character is one
// character, never its UTF-8 bytes.
TEST(Regex, MatchesCodePointsNotBytes) {
    const struct {
        const char* pattern;
        const char* input;
        bool ignore_case;
        bool matches;
    } cases[] = {
        {"^[\xC3\xA9]$", "\xC3\xA9", false, true},  // e-acute in a class
        {"^[\xC3\xA9]$", "e", false, false},
        {"^[\xC3\xA9]$", "\xC3\x89", false, false},  // capital E-acute
        {"^[\xC3\xA9]+$", "\xC3\xA9\xC3\xA9", false, true},
        {"^[^\xC3\xA9]$", "e", false, true},
        {"^[^\xC3\xA9]$", "\xC3\xA9", false, false},
        {"^[^\xC3\xA9]$", "\xC3\xA8", false, true},  // e-grave shares its first byte
        {"^[\xC3\xA0-\xC3\xBF]+$", "\xC3\xA9\xC3\xBC", false, true},  // a range of Latin-1 letters
        {"^[\xC3\xA0-\xC3\xBF]$", "A", false, false},
        {"^[\\u0100-\\uFFFF]$", "\xE2\x82\xAC", false,
         true},  // the euro sign, a range across the BMP
        {"^[\\u0100-\\uFFFF]$", "\xC3\xA9", false, false},
        {"^[\xC4\x80-\xEF\xBF\xBF]$", "\xE4\xB8\xAD", false,
         true},                                    // a literal range, a CJK ideograph
        {"^.$", "\xF0\x9F\x98\x80", false, true},  // an astral character is one
        {"^..$", "\xF0\x9F\x98\x80", false, false},
        {"^[\xF0\x9F\x98\x80-\xF0\x9F\x98\x82]$", "\xF0\x9F\x98\x81", false, true},
        {"^[\xF0\x9F\x98\x80-\xF0\x9F\x98\x82]$", "\xF0\x9F\x98\x83", false, false},
        {"^[\\u{1F600}-\\u{1F64F}]+$", "\xF0\x9F\x98\x80\xF0\x9F\x98\x8E", false, true},
        {"^[[\xC3\xA0-\xC3\xBF]--[\xC3\xA9]]+$", "\xC3\xA0\xC3\xBC", false, true},
        {"^[[\xC3\xA0-\xC3\xBF]--[\xC3\xA9]]+$", "\xC3\xA9", false, false},
        {"^[[\xCE\xB1-\xCF\x89]&&[\xCE\xB2-\xCE\xB4]]$", "\xCE\xB3", false,
         true},  // gamma in alpha-omega and beta-delta
        {"^[[\xCE\xB1-\xCF\x89]&&[\xCE\xB2-\xCE\xB4]]$", "\xCE\xB1", false, false},
        {"^\\s$", "\xE3\x80\x80", false, true},  // ideographic space
        {"^\\S$", "\xC3\xA9", false, true},
        {"^.$", "\xE2\x80\xA8", false, false},     // a line separator
        {"^.$", "\xC3", false, true},              // an ill-formed sequence reads as one U+FFFD
        {"^[\xC3\xA9]$", "\xC3\x89", true, true},  // capital E-acute, ignoring case
        {"^\xC3\xA9$", "\xC3\x89", true, true},
        {"^[\xC3\xA0-\xC3\xBF]+$", "\xC3\x80\xC3\x89", true, true},
        {"^[^\xC3\xA9]$", "\xC3\x89", true, false},
        {"^[\xCF\x83]+$", "\xCE\xA3\xCF\x82", true, true},  // sigma matches capital and final sigma
        {"^\\w$", "\xC5\xBF", true, true},                  // long s folds to s
        {"^\\w$", "\xC5\xBF", false, false},
    };
    for (const auto& entry : cases) {
        auto regex = Regex::compile(entry.pattern, entry.ignore_case);
        ASSERT_TRUE(regex) << entry.pattern;
        EXPECT_EQ(regex->exec(entry.input), entry.matches)
            << entry.pattern << " on " << entry.input;
    }
}

TEST(Regex, GroupsHoldWholeCodePoints) {
    auto regex = Regex::compile("^(.)([^a])(.+)$");
    ASSERT_TRUE(regex);
    std::vector<std::optional<std::string_view>> groups;
    ASSERT_TRUE(regex->exec("\xC3\xA9\xF0\x9F\x98\x80z", &groups));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], "\xC3\xA9");
    EXPECT_EQ(groups[1], "\xF0\x9F\x98\x80");
    EXPECT_EQ(groups[2], "z");
}

TEST(Regex, RejectsWhatTheVFlagForbids) {
    for (const char* pattern :
         {"(", "a)", "[a", "*", "a{", "}", "\\m", "\\H", "(?R)", "(?=a)", "\\1", "[a-]", "[&&a]",
          "a{3,2}", "[^/]", "[\xC3\xA9-a]", "[\\u{110000}]"}) {
        EXPECT_FALSE(Regex::compile(pattern)) << pattern;
    }
}

// Backtracking stops at the step budget: the shell's budget (a million steps plus 100 per input
// byte) and a smaller one a caller passes.
TEST(Regex, GivesUpWhenTheStepBudgetRunsOut) {
    const std::string twelve_a(12, 'a');
    const std::string forty_a(40, 'a');
    const struct {
        const char* pattern;
        std::string input;
        std::size_t budget;
        Regex::Outcome outcome;
    } cases[] = {
        {"^(a|a)*b", "aab", Regex::default_step_budget, Regex::Outcome::match},
        {"^(a|a)*b", twelve_a + "c", Regex::default_step_budget, Regex::Outcome::no_match},
        {"^(a|a)*b", twelve_a + "c", 0, Regex::Outcome::gave_up},  // 1,300 steps are too few
        {"^(a|a)*b", forty_a + "c", Regex::default_step_budget, Regex::Outcome::gave_up},
        {"^a*b", "aaab", 0, Regex::Outcome::match},
    };
    for (const auto& c : cases) {
        auto regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex) << c.pattern;
        EXPECT_EQ(regex->run(c.input, nullptr, c.budget), c.outcome) << c.pattern << " " << c.input;
    }
}

}  // namespace
}  // namespace tallyhop::url
