/*
 * Runs tables of patterns through the two glob matchers and checks each answer. Label globs treat
 * the text as one flat string in which "*" may cross "/", while path globs work component by
 * component and ignore case. Each pattern is compiled first, and a compile result holds either a
 * usable pattern or an error whose message is checked too. Matching is attempted only after the
 * compile is known to have succeeded.
 */
#include "base/glob.h"

#include <gtest/gtest.h>

namespace tallyhop {
namespace {

// Shared by the label and path tables. The pattern must describe the whole text, so a match on
// just a prefix counts as false.
struct MatchCase {
    const char* pattern;
    const char* text;
    bool expected;
};

TEST(LabelGlob, MatchesWholeLabelsCaseSensitively) {
    // In "a*b*c" against "a/x/b/y/c" the stars take "/x/" and "/y/"; against "abcx" the final "x"
    // is left over, so it fails. A "]" straight after "[" or "[!" is a member of the set, and so
    // is a "-" just before the closing "]".
    const MatchCase cases[] = {
        {"ma*", "main", true},
        {"M*", "main", false},
        {"*", "main", true},
        {"*", "", true},
        {"*", "a/b/c", true},
        {"***", "a/b", true},
        {"", "", true},
        {"", "main", false},
        {"main", "main", true},
        {"main", "mainx", false},
        {"main", "Main", false},
        {"ma?n", "main", true},
        {"ma?n", "man", false},
        {"?", "", false},
        {"a*b*c", "a/x/b/y/c", true},
        {"a*b*c", "abcx", false},
        {"https://*", "https://example.com/a?b", true},
        {"https://*", "http://example.com/", false},
        {"mailto:*", "mailto:", true},
        {"win-[0-9]", "win-7", true},
        {"win-[0-9]", "win-x", false},
        {"win-[!0-9]", "win-x", true},
        {"win-[!0-9]", "win-7", false},
        {"[abc]", "b", true},
        {"[abc]", "B", false},
        {"[]]", "]", true},
        {"[!]]", "a", true},
        {"[a-]", "-", true},
        {"[/]", "/", true},
        {"a\\*", "a\\bc", true},  // a backslash is an ordinary character
        {"**", "anything/at/all", true},
        {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        // The one-shot function and the compiled pattern are held to the same expected value, so
        // the two cannot drift apart unnoticed.
        EXPECT_EQ(match_label_glob(c.pattern, c.text), c.expected);
        auto compiled = GlobPattern::compile(c.pattern);
        // A failed ASSERT leaves the whole test, which keeps the lines below from dereferencing a
        // result that holds an error.
        ASSERT_TRUE(compiled);
        EXPECT_EQ(compiled->matches(c.text), c.expected);
        EXPECT_EQ(compiled->text(), c.pattern);
    }
}

TEST(LabelGlob, RejectsMalformedPatterns) {
    // "[]" is unclosed because its "]" counts as the first member of the set, and "[z-a]" is a
    // range that runs backwards.
    const char* bad[] = {"[abc", "main[", "[!", "[]", "[z-a]"};
    for (const char* pattern : bad) {
        SCOPED_TRACE(pattern);
        auto compiled = GlobPattern::compile(pattern);
        ASSERT_FALSE(compiled);
        EXPECT_NE(compiled.error().message.find(pattern), std::string::npos);
        // A malformed pattern matches nothing, not even text spelled exactly like it.
        EXPECT_FALSE(match_label_glob(pattern, pattern));
    }
    // Positions count from zero and point at the opening bracket: "a" is 0, "b" is 1, "[" is 2.
    EXPECT_EQ(GlobPattern::compile("ab[cd").error().message,
              "invalid pattern \"ab[cd\" at position 2: unclosed character set");
}

TEST(PathGlob, MatchesByComponents) {
    const MatchCase cases[] = {
        {"/home/u/*.txt", "/home/u/a.txt", true},
        {"/home/u/*.txt", "/home/u/sub/a.txt", false},  // "*" stays in one name
        {"/home/u/?", "/home/u/a", true},
        {"/home/u?a", "/home/u/a", false},    // "?" never matches "/"
        {"/home/u[/]a", "/home/u/a", false},  // nor does a set
        {"/home/u/**", "/home/u/a", true},
        {"/home/u/**", "/home/u/a/b/c.txt", true},
        {"/home/u/**", "/home/u", false},
        {"/home/u/**", "/home/other/a", false},
        {"/home/u/**/c.txt", "/home/u/c.txt", true},
        {"/home/u/**/c.txt", "/home/u/a/b/c.txt", true},
        {"/home/u/**/c.txt", "/home/u/a/bc.txt", false},
        {"**/c.txt", "c.txt", true},
        {"**/c.txt", "/x/y/c.txt", true},
        {"**", "/anything/below", true},
        {"/HOME/U/A.TXT", "/home/u/a.txt", true},  // case-insensitive
        {"/home/u/[a-c].txt", "/home/u/B.txt", true},
        {"/home/u/[!a-c].txt", "/home/u/B.txt", false},
        {"/home/u/*.TXT", "/home/u/notes.txt", true},
        // Many stars over a long name used to be exponential for a backtracking matcher.
        {"/*a*a*a*a*a*a*a*a*a*a*a*b", "/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/b",
         false},
        {"**/*a*a*a*a*a*a*a*a*a*a*b",
         "/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/aaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        auto compiled = PathPattern::compile(c.pattern);
        ASSERT_TRUE(compiled) << compiled.error().message;
        EXPECT_EQ(compiled->matches(c.text), c.expected);
        // Without hidden names the leading-dot option changes nothing.
        EXPECT_EQ(compiled->matches(c.text, {.require_literal_leading_dot = true}), c.expected);
    }
}

TEST(PathGlob, LeadingDotNeedsALiteralDotWhenRequired) {
    struct Case {
        const char* pattern;
        const char* path;
        bool when_required;
        bool when_free;
    };
    const Case cases[] = {
        {"/home/u/*", "/home/u/.bashrc", false, true},
        {"/home/u/?bashrc", "/home/u/.bashrc", false, true},
        {"/home/u/[.]bashrc", "/home/u/.bashrc", false, true},
        {"/home/u/.*", "/home/u/.bashrc", true, true},
        {"/home/u/**", "/home/u/.ssh/id", false, true},
        {"/home/u/**/id", "/home/u/.ssh/id", false, true},
        {"/home/u/.ssh/*", "/home/u/.ssh/id", true, true},
        {"/home/u/*", "/home/u/a.b", true, true},  // only the first character of a name counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.path);
        auto compiled = PathPattern::compile(c.pattern);
        ASSERT_TRUE(compiled);
        // One compiled pattern answers both ways, since the option is given per match and not at
        // compile time.
        EXPECT_EQ(compiled->matches(c.path, {.require_literal_leading_dot = true}),
                  c.when_required);
        EXPECT_EQ(compiled->matches(c.path, {.require_literal_leading_dot = false}), c.when_free);
    }
}

TEST(PathGlob, RejectsMalformedPatterns) {
    // In a path "**" must fill its component alone, so "***" is an error here though a label glob
    // accepts it.
    const char* bad[] = {"/a/[bc", "/a/**b", "/a/b**", "/a/***/b", "**x"};
    for (const char* pattern : bad) {
        SCOPED_TRACE(pattern);
        auto compiled = PathPattern::compile(pattern);
        ASSERT_FALSE(compiled);
        // The reasons differ between these patterns, so only the common opening is checked here.
        EXPECT_NE(compiled.error().message.find("invalid pattern"), std::string::npos);
    }
    EXPECT_EQ(PathPattern::compile("/a/**b").error().message,
              "invalid pattern \"/a/**b\" at position 3: recursive wildcard \"**\" must be a "
              "whole path component");
}

}  // namespace
}  // namespace tallyhop
