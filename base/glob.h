// Glob patterns in two flavours: label patterns (window and webview labels, URL texts) and path
// patterns (file scopes). Both are compiled once so a malformed pattern is an error up front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tallyhop {

namespace glob_detail {

struct CharRange {
    char first;
    char last;
};

struct Token {
    enum class Kind : std::uint8_t {
        literal,          // one character
        any_char,         // "?"
        any_run,          // "*"
        any_directories,  // "**" as a whole path component, with its trailing "/"
        set,              // "[...]"
        negated_set,      // "[!...]"
    };
    Kind kind = Kind::literal;
    char literal = 0;
    std::vector<CharRange> ranges;
};

}  // namespace glob_detail

// Whole-text, case-sensitive matching: "?" is any one character, "*" any run of characters
// ("/" included), "[...]" one character of a set and "[!...]" one character outside it (ranges
// such as "a-z" allowed); everything else stands for itself.
class GlobPattern {
public:
    static Result<GlobPattern> compile(std::string_view pattern);

    bool matches(std::string_view text) const;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::vector<glob_detail::Token> m_tokens;
};

// Compiles and matches in one go; a malformed pattern matches nothing.
bool match_label_glob(std::string_view pattern, std::string_view text);

struct PathMatchOptions {
    // A "." that starts a file or directory name must be matched by a literal "." in the pattern.
    bool require_literal_leading_dot = false;
    // Letters match only in the same case; otherwise ASCII letters match in either case.
    bool case_sensitive = false;
};

// Path matching, case-insensitive (ASCII) unless asked otherwise: "*" and "?" and sets never match
// "/", and "**" as a whole component spans any number of directories ("a/**/b" matches "a/b" and
// "a/x/y/b").
class PathPattern {
public:
    static Result<PathPattern> compile(std::string_view pattern);

    bool matches(std::string_view path, PathMatchOptions options = {}) const;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::vector<glob_detail::Token> m_tokens;
};

}  // namespace tallyhop
