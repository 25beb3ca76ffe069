#include "base/glob.h"

#include <algorithm>

#include "base/text.h"

namespace tallyhop {
namespace {

using glob_detail::CharRange;
using glob_detail::Token;
using Kind = Token::Kind;

Token make_token(Kind kind, char literal = 0) {
    Token token;
    token.kind = kind;
    token.literal = literal;
    return token;
}

enum class Flavour { label, path };

Error pattern_error(std::string_view pattern, std::size_t position, std::string_view reason) {
    return make_error("invalid pattern \"" + std::string(pattern) + "\" at position " +
                      std::to_string(position) + ": " + std::string(reason));
}

// Reads the set that starts at pattern[open] == '['; on success `end` is the index after ']'.
Result<Token> compile_set(std::string_view pattern, std::size_t open, std::size_t& end) {
    std::size_t i = open + 1;
    Token token = make_token(Kind::set);
    if (i < pattern.size() && pattern[i] == '!') {
        token.kind = Kind::negated_set;
        ++i;
    }
    // A "]" right after the opening stands for itself, so "[]]" is a set of one.
    bool first = true;
    // Because of `first`, "[]" and "[!]" take the bracket as a member and then fail as unclosed.
    while (i < pattern.size() && (first || pattern[i] != ']')) {
        first = false;
        const char low = pattern[i];
        // A "-" makes a range only between two members: "[a-c]" gives a to c, while in "[a-]" the
        // bracket closes the set and "a" and "-" are single members.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            const char high = pattern[i + 2];
            // Compared as unsigned, as in in_ranges, so bytes from 0x80 up sort after ASCII
            // whether or not char is signed.
            if (static_cast<unsigned char>(low) > static_cast<unsigned char>(high)) {
                return pattern_error(pattern, i, "character range is out of order");
            }
            token.ranges.push_back({low, high});
            i += 3;
        } else {
            token.ranges.push_back({low, low});
            ++i;
        }
    }
    if (i >= pattern.size()) {
        return pattern_error(pattern, open, "unclosed character set");
    }
    end = i + 1;
    return token;
}

Result<std::vector<Token>> compile_tokens(std::string_view pattern, Flavour flavour) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < pattern.size()) {
        // There is no escape character: a backslash is a literal, and a literal star is written
        // "[*]".
        const char c = pattern[i];
        if (c == '?') {
            tokens.push_back(make_token(Kind::any_char));
            ++i;
        } else if (c == '*') {
            std::size_t run = i;
            while (run < pattern.size() && pattern[run] == '*') {
                ++run;
            }
            const std::size_t stars = run - i;
            if (flavour == Flavour::label || stars == 1) {
                // Any number of stars in a label pattern means the same as one.
                tokens.push_back(make_token(Kind::any_run));
            } else {
                const bool starts_component = i == 0 || pattern[i - 1] == '/';
                const bool ends_component = run == pattern.size() || pattern[run] == '/';
                if (stars != 2 || !starts_component || !ends_component) {
                    return pattern_error(
                        pattern, i, "recursive wildcard \"**\" must be a whole path component");
                }
                tokens.push_back(make_token(Kind::any_directories));
                if (run < pattern.size()) {
                    ++run;  // the component's "/" belongs to the recursive wildcard
                }
            }
            i = run;
        } else if (c == '[') {
            std::size_t end = 0;
            tokens.push_back(TRY(compile_set(pattern, i, end)));
            i = end;
        } else {
            tokens.push_back(make_token(Kind::literal, c));
            ++i;
        }
    }
    return tokens;
}

bool in_ranges(const std::vector<CharRange>& ranges, char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::any_of(ranges.begin(), ranges.end(), [u](const CharRange& r) {
        return static_cast<unsigned char>(r.first) <= u && u <= static_cast<unsigned char>(r.last);
    });
}

// Runs the pattern as a small automaton over the text: state i means "token i is next". Each
// text character advances the whole set of states at once, so matching takes time proportional
// to pattern length times text length, whatever the pattern (no backtracking blow-up).
class Matcher {
public:
    // Labels keep both options off whatever is passed, so label matching stays case-sensitive.
    Matcher(const std::vector<Token>& tokens, std::string_view text, Flavour flavour,
            PathMatchOptions options = {})
        : m_tokens(tokens),
          m_text(text),
          m_path(flavour == Flavour::path),
          m_fold_case(m_path && !options.case_sensitive),
          m_leading_dot(m_path && options.require_literal_leading_dot) {}

    // For "a*" on "abc", state 0 is set at first; "a" leads to state 1, and close adds state 2,
    // the accepting one. "b" and "c" keep state 1 through the star and close adds 2 again, so the
    // match succeeds.
    bool run() const {
        const std::size_t count = m_tokens.size();
        std::vector<char> current(count + 1, 0);
        std::vector<char> next(count + 1, 0);
        current[0] = 1;
        close(current, 0);
        for (std::size_t pos = 0; pos < m_text.size(); ++pos) {
            // After the swap `next` still holds older states, which would otherwise count as
            // reached.
            std::fill(next.begin(), next.end(), 0);
            bool alive = false;
            // The accepting state `count` is not advanced, so text left over after the last token
            // ends the match: "ab" does not match "abc".
            for (std::size_t i = 0; i < count; ++i) {
                if (!current[i]) {
                    continue;
                }
                const Token& token = m_tokens[i];
                if (is_run(token)) {
                    if (run_consumes(token, pos)) {
                        next[i] = 1;
                        alive = true;
                    }
                } else if (matches_one(token, pos)) {
                    next[i + 1] = 1;
                    alive = true;
                }
            }
            if (!alive) {
                return false;
            }
            close(next, pos + 1);
            current.swap(next);
        }
        return current[count] != 0;
    }

private:
    static bool is_run(const Token& token) {
        return token.kind == Kind::any_run || token.kind == Kind::any_directories;
    }

    bool starts_name(std::size_t pos) const { return pos == 0 || m_text[pos - 1] == '/'; }

    // Reads m_text[pos], so `pos` must be inside the text, whereas starts_name also takes the
    // position just past the end.
    bool hidden_start(std::size_t pos) const {
        return m_leading_dot && m_text[pos] == '.' && starts_name(pos);
    }

    // Adds the states reachable without consuming text: past a "*" at any position, past a "**"
    // only where a name begins (or at the end, so a trailing "**" can stop inside a name).
    void close(std::vector<char>& states, std::size_t pos) const {
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            if (!states[i]) {
                continue;
            }
            const Token& token = m_tokens[i];
            if (token.kind == Kind::any_run || (token.kind == Kind::any_directories &&
                                                (starts_name(pos) || pos == m_text.size()))) {
                states[i + 1] = 1;
            }
        }
    }

    bool run_consumes(const Token& token, std::size_t pos) const {
        if (hidden_start(pos)) {
            return false;
        }
        return token.kind == Kind::any_directories || !(m_path && m_text[pos] == '/');
    }

    bool equal(char a, char b) const {
        return m_fold_case ? to_ascii_lower(a) == to_ascii_lower(b) : a == b;
    }

    bool in_set(const Token& token, char c) const {
        if (in_ranges(token.ranges, c)) {
            return true;
        }
        // Both cases are tried because a range may be written in either: "q" fits "[A-Z]" only as
        // "Q". A negated set thus refuses both cases as well.
        return m_fold_case && (in_ranges(token.ranges, to_ascii_lower(c)) ||
                               in_ranges(token.ranges, to_ascii_upper(c)));
    }

    bool matches_one(const Token& token, std::size_t pos) const {
        const char c = m_text[pos];
        switch (token.kind) {
            case Kind::literal:
                return equal(token.literal, c);
            case Kind::any_char:
                return !(m_path && c == '/') && !hidden_start(pos);
            case Kind::set:
            case Kind::negated_set:
                // Tested before membership, or "[!a]" would match a "/" or a hidden name's dot.
                if ((m_path && c == '/') || hidden_start(pos)) {
                    return false;
                }
                return in_set(token, c) == (token.kind == Kind::set);
            default:
                return false;
        }
    }

    // Neither the tokens nor the text is owned; both must outlive the matcher, which the callers
    // ensure by using it within one expression.
    const std::vector<Token>& m_tokens;
    std::string_view m_text;
    bool m_path;
    bool m_fold_case;
    bool m_leading_dot;
};

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
    auto tokens = TRY(compile_tokens(pattern, Flavour::label));
    GlobPattern compiled;
    compiled.m_text = std::string(pattern);
    compiled.m_tokens = std::move(tokens);
    return compiled;
}

bool GlobPattern::matches(std::string_view text) const {
    return Matcher(m_tokens, text, Flavour::label).run();
}

bool match_label_glob(std::string_view pattern, std::string_view text) {
    // The usual patterns, "*" and a plain label, need no compiling.
    if (pattern.find_first_of("?*[") == std::string_view::npos) {
        return pattern == text;
    }
    // An empty pattern was settled above, where it equals only an empty text; here there is at
    // least one star, which also matches an empty text.
    if (pattern.find_first_not_of('*') == std::string_view::npos) {
        return true;
    }
    auto compiled = GlobPattern::compile(pattern);
    return compiled && compiled->matches(text);
}

Result<PathPattern> PathPattern::compile(std::string_view pattern) {
    auto tokens = TRY(compile_tokens(pattern, Flavour::path));
    PathPattern compiled;
    compiled.m_text = std::string(pattern);
    compiled.m_tokens = std::move(tokens);
    return compiled;
}

// The options come with each match and are not part of the compiled pattern, so one pattern can
// serve strict and lax checks.
bool PathPattern::matches(std::string_view path, PathMatchOptions options) const {
    return Matcher(m_tokens, path, Flavour::path, options).run();
}

}  // namespace tallyhop
