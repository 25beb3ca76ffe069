/*
 * Turns pattern text into a RegexNode tree by recursive descent: a disjunction reads alternatives,
 * these read terms, and a term reads an atom with its quantifier. The methods share m_pos and move
 * it from left to right. An error sets m_error and, through fail(), moves m_pos to the end, so the
 * enclosing loops stop and parse() returns nullopt whatever partial tree comes back.
 * Case-insensitivity is prepared here as well, by adding folded forms to the sets of literals and
 * bracketed classes.
 */
#include "url/regex_parser.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "url/code_points.h"
#include "url/regex_case_folding.h"
#include "url/regex_character_classes.h"

namespace tallyhop::url {
namespace {

using Op = RegexInstruction::Op;

// Largest count a quantifier may name: a{1000,} is accepted, a{1001} is not. The compiler copies
// the body for each count, so this limits the unrolling.
constexpr std::uint32_t max_repeat = 1000;
// Groups and nested classes count towards the same depth, which bounds the recursion here and that
// of the compiler over the resulting tree.
constexpr int max_nesting = 200;

RegexNode make_set(CodePointSet set) {
    RegexNode node;
    node.kind = RegexNode::Kind::Set;
    node.set = std::move(set);
    return node;
}

// Recursive descent over the pattern; nesting depth is bounded.
class RegexParser {
public:
    RegexParser(std::string_view pattern, bool ignore_case)
        : m_pattern(pattern), m_ignore_case(ignore_case) {}

    std::optional<ParsedRegex> parse() {
        RegexNode root = parse_disjunction(0);
        // A stray ')' ends the top-level disjunction without setting m_error: "a)" stops at
        // position 1 of 2, and only the position test catches it.
        if (m_error || m_pos != m_pattern.size()) {
            return std::nullopt;
        }
        return ParsedRegex{std::move(root), m_group_count};
    }

private:
    bool at_end() const { return m_pos >= m_pattern.size(); }
    // Gives '\0' past the end, just as for a NUL in the pattern, so code that must tell the two
    // apart asks at_end().
    char peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_pattern.size() ? m_pattern[m_pos + ahead] : '\0';
    }
    bool consume(char c) {
        if (at_end() || peek() != c) {
            return false;
        }
        ++m_pos;
        return true;
    }
    // The Empty node is only a placeholder: callers may still build it into their own nodes, but
    // parse() discards the tree once m_error is set.
    RegexNode fail() {
        m_error = true;
        m_pos = m_pattern.size();
        return RegexNode{};
    }
    CodePointSet fail_class() {
        fail();
        return {};
    }

    RegexNode parse_disjunction(int depth) {
        if (depth > max_nesting) {
            return fail();
        }
        RegexNode alternation;
        alternation.kind = RegexNode::Kind::Alternation;
        alternation.children.push_back(parse_alternative(depth));
        while (!m_error && consume('|')) {
            alternation.children.push_back(parse_alternative(depth));
        }
        // Without a '|' the lone Concat is returned as it is, so an Alternation node has at least
        // two children.
        if (alternation.children.size() == 1) {
            return std::move(alternation.children.front());
        }
        return alternation;
    }

    RegexNode parse_alternative(int depth) {
        RegexNode concat;
        concat.kind = RegexNode::Kind::Concat;
        // The loop may end at once, leaving a Concat without children that matches the empty
        // string, as after the bar in "a|".
        while (!m_error && !at_end() && peek() != '|' && peek() != ')') {
            concat.children.push_back(parse_term(depth));
        }
        return concat;
    }

    RegexNode parse_term(int depth) {
        char c = peek();
        // Assertions return before the quantifier step, so in "^*" the star begins a new term and
        // parse_atom rejects it.
        if (c == '^' || c == '$') {
            ++m_pos;
            RegexNode node;
            node.kind = RegexNode::Kind::Assert;
            node.assertion = c == '^' ? Op::AssertStart : Op::AssertEnd;
            return node;
        }
        // Must come before parse_atom, whose escapes do not accept \b or \B outside a class.
        if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) {
            m_pos += 2;
            RegexNode node;
            node.kind = RegexNode::Kind::Assert;
            node.assertion = m_pattern[m_pos - 1] == 'b' ? Op::WordBoundary : Op::NotWordBoundary;
            return node;
        }
        RegexNode atom = parse_atom(depth);
        if (m_error) {
            return atom;
        }
        return parse_quantifier(std::move(atom));
    }

    std::optional<std::uint32_t> parse_decimal() {
        std::size_t start = m_pos;
        std::uint64_t value = 0;
        while (!at_end() && is_ascii_digit(peek())) {
            // Clamped to one below unbounded_repeat, so a huge count can neither overflow nor pass
            // for an open upper bound: 4294967295 becomes 4294967294, which the max_repeat test
            // then refuses.
            value = std::min<std::uint64_t>(value * 10 + std::uint64_t(peek() - '0'),
                                            unbounded_repeat - 1);
            ++m_pos;
        }
        if (m_pos == start) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(value);
    }

    RegexNode parse_quantifier(RegexNode atom) {
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        char c = peek();
        if (c == '*') {
            min = 0, max = unbounded_repeat;
        } else if (c == '+') {
            min = 1, max = unbounded_repeat;
        } else if (c == '?') {
            min = 0, max = 1;
        } else if (c == '{') {
            ++m_pos;
            auto low = parse_decimal();
            if (!low) {
                return fail();
            }
            // {3} gives 3 and 3, {3,5} gives 3 and 5, and {3,} leaves the maximum unbounded. {,5}
            // has already failed for lack of a first number.
            min = max = *low;
            if (consume(',')) {
                auto high = parse_decimal();
                max = high ? *high : unbounded_repeat;
            }
            if (peek() != '}' || max < min) {
                return fail();
            }
        } else {
            return atom;
        }
        // Steps over the one-character operator or the closing brace.
        ++m_pos;
        if (atom.kind == RegexNode::Kind::Assert) {
            return fail();
        }
        if (min > max_repeat || (max != unbounded_repeat && max > max_repeat)) {
            return fail();
        }
        RegexNode repeat;
        repeat.kind = RegexNode::Kind::Repeat;
        repeat.min = min;
        repeat.max = max;
        repeat.greedy = !consume('?');
        repeat.children.push_back(std::move(atom));
        return repeat;
    }

    bool parse_group_name() {
        std::size_t start = m_pos;
        while (!at_end() && (is_ascii_alphanumeric(peek()) || peek() == '_' || peek() == '$')) {
            ++m_pos;
        }
        if (m_pos == start || is_ascii_digit(m_pattern[start]) || !consume('>')) {
            return false;
        }
        // consume('>') has already moved past the bracket, hence the 1 taken off: for "year>" the
        // length is 5 - 1 = 4.
        std::string name(m_pattern.substr(start, m_pos - 1 - start));
        // Names are kept only to refuse duplicates; the tree identifies groups by number.
        for (const auto& seen : m_group_names) {
            if (seen == name) {
                return false;
            }
        }
        m_group_names.push_back(std::move(name));
        return true;
    }

    RegexNode parse_atom(int depth) {
        char c = peek();
        switch (c) {
            case '(':
                return parse_group(depth);
            case '.':
                ++m_pos;
                return make_set(any_but_line_terminator());
            case '[':
                ++m_pos;
                return make_set(parse_class(depth + 1));
            case '\\':
                ++m_pos;
                return parse_atom_escape();
            case '*':
            case '+':
            case '?':
            case '{':
            case '}':
            case ']':
            case ')':
                return fail();  // unicode mode forbids these as literals
            default:
                break;
        }
        return literal(next_code_point(m_pattern, m_pos));
    }

    // With ignore_case, 'A' yields a set of 'A' and 'a'; the matcher folds an input 'A' to 'a' and
    // finds it there.
    RegexNode literal(char32_t code_point) const {
        CodePointSet set = CodePointSet::of(code_point);
        return make_set(m_ignore_case ? add_case_folds(std::move(set)) : std::move(set));
    }

    RegexNode parse_group(int depth) {
        ++m_pos;  // '('
        RegexNode group;
        if (consume('?')) {
            if (consume(':')) {
                group.kind = RegexNode::Kind::Group;
            } else if (consume('<') && peek() != '=' && peek() != '!' && parse_group_name()) {
                group.kind = RegexNode::Kind::Capture;
                // Numbered before the contents are parsed, so groups count by their opening
                // parenthesis: in "((a)b)" the outer one is 1 and the inner one 2.
                group.group = ++m_group_count;
            } else {
                return fail();  // lookaround and other extensions are not supported
            }
        } else {
            group.kind = RegexNode::Kind::Capture;
            group.group = ++m_group_count;
        }
        group.children.push_back(parse_disjunction(depth + 1));
        if (!consume(')')) {
            return fail();
        }
        return group;
    }

    std::optional<std::uint32_t> parse_hex(std::size_t digits) {
        std::uint32_t value = 0;
        // Takes exactly this many digits: \x412 is 'A' followed by a literal 2, and \x4 at the end
        // of the pattern fails.
        for (std::size_t i = 0; i < digits; ++i) {
            if (!is_ascii_hex_digit(peek())) {
                return std::nullopt;
            }
            value = value * 16 + std::uint32_t(hex_digit_value(peek()));
            ++m_pos;
        }
        return value;
    }

    // A character escape after "\\": the code point, or nullopt when invalid.
    std::optional<std::uint32_t> parse_character_escape(bool in_class) {
        char c = peek();
        // Moves on even when the pattern ends at the backslash, leaving m_pos one too far. The
        // escape is then invalid, and the callers' failure path puts m_pos back.
        ++m_pos;
        switch (c) {
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            case 'v':
                return '\v';
            case 'c':
                if (is_ascii_alpha(peek())) {
                    // The remainder maps both cases of a letter to the same control character: 'J'
                    // is 74 and 'j' is 106, and both give 10, a line feed.
                    return std::uint32_t(m_pattern[m_pos++]) % 32;
                }
                return std::nullopt;
            case '0':
                // \0 is NUL only when no digit follows, so \01 is refused.
                if (is_ascii_digit(peek())) {
                    return std::nullopt;
                }
                return 0;
            case 'x':
                return parse_hex(2);
            case 'u':
                if (consume('{')) {
                    std::uint32_t value = 0;
                    std::size_t start = m_pos;
                    // Stopping once the value exceeds 0x10FFFF keeps it from overflowing: one more
                    // digit on the largest code point gives at most 0x10FFFFFF. Leading zeros may
                    // be of any number.
                    while (is_ascii_hex_digit(peek()) && value <= 0x10FFFF) {
                        value = value * 16 + std::uint32_t(hex_digit_value(peek()));
                        ++m_pos;
                    }
                    if (m_pos == start || value > 0x10FFFF || !consume('}')) {
                        return std::nullopt;
                    }
                    return value;
                }
                return parse_hex(4);
            default:
                break;
        }
        static constexpr std::string_view syntax_characters = "^$\\.*+?()[]{}|/";
        if (c != '\0' && syntax_characters.find(c) != std::string_view::npos) {
            return std::uint32_t(c);
        }
        static constexpr std::string_view class_punctuators = "&-!#%,:;<=>@`~";
        if (in_class && c != '\0' && class_punctuators.find(c) != std::string_view::npos) {
            return std::uint32_t(c);
        }
        // Backspace inside a class only; elsewhere parse_term has already taken \b as a word
        // boundary.
        if (in_class && c == 'b') {
            return '\b';
        }
        return std::nullopt;
    }

    std::optional<CodePointSet> parse_class_escape() {
        // On nullopt m_pos has not moved, so parse_atom_escape can try the same letter as a
        // character escape.
        switch (peek()) {
            case 'd':
                ++m_pos;
                return digit_set();
            case 'D':
                ++m_pos;
                return digit_set().complement();
            case 'w':
                ++m_pos;
                return word_set();
            case 'W':
                ++m_pos;
                return word_set().complement();
            case 's':
                ++m_pos;
                return space_set();
            case 'S':
                ++m_pos;
                return space_set().complement();
            default:
                return std::nullopt;
        }
    }

    RegexNode parse_atom_escape() {
        if (auto set = parse_class_escape()) {
            return make_set(*set);
        }
        if (is_ascii_digit(peek()) && peek() != '0') {
            return fail();  // backreferences
        }
        auto code_point = parse_character_escape(false);
        if (!code_point) {
            return fail();
        }
        return literal(*code_point);
    }

    // One operand of a class: a nested class, an escape, or a character (maybe a range start).
    std::optional<CodePointSet> parse_class_operand(int depth, bool allow_range) {
        // A nested class that fails still returns a set, an empty one; m_error is what makes the
        // enclosing class fail.
        if (consume('[')) {
            return parse_class(depth + 1);
        }
        std::optional<std::uint32_t> first = parse_class_character();
        if (!first) {
            // nullopt has two meanings here: with m_error the character was invalid, without it a
            // set escape such as \d is still waiting at m_pos.
            if (m_error) {
                return std::nullopt;
            }
            return parse_class_escape_after_backslash();
        }
        // Two hyphens are the difference operator, so "[a--b]" must not start a range at a. The
        // upper end has to be a single character no lower than the first: "[z-a]" and "[a-\d]"
        // fail.
        if (allow_range && peek() == '-' && peek(1) != '-') {
            ++m_pos;
            auto last = parse_class_character();
            if (!last || *last < *first) {
                return std::nullopt;
            }
            return CodePointSet::range(*first, *last);
        }
        return CodePointSet::of(*first);
    }

    std::optional<CodePointSet> parse_class_escape_after_backslash() {
        if (!consume('\\')) {
            return std::nullopt;
        }
        return parse_class_escape();
    }

    // A single class character; nullopt (without error) when the next item is a set escape.
    std::optional<std::uint32_t> parse_class_character() {
        char c = peek();
        if (c == '\\') {
            char next = peek(1);
            if (next == 'd' || next == 'D' || next == 'w' || next == 'W' || next == 's' ||
                next == 'S') {
                return std::nullopt;
            }
            ++m_pos;
            auto value = parse_character_escape(true);
            if (!value) {
                m_error = true;
            }
            return value;
        }
        static constexpr std::string_view class_syntax = "()[]{}/-|";
        // These need a backslash to stand for themselves. As ']' is among them, "[a-]" fails when
        // the upper end of the range is read.
        if (at_end() || class_syntax.find(c) != std::string_view::npos) {
            m_error = true;
            return std::nullopt;
        }
        static constexpr std::string_view doubled_forbidden = "&!#$%*+,.:;<=>?@^`~";
        // A single '&' is a literal, a doubled one is not. This also refuses an intersection once
        // a union has begun, as in "[ab&&c]".
        if (doubled_forbidden.find(c) != std::string_view::npos && peek(1) == c) {
            m_error = true;
            return std::nullopt;
        }
        return next_code_point(m_pattern, m_pos);
    }

    // After "[": the class up to and including "]", with the "v" flag's set operations.
    CodePointSet parse_class(int depth) {
        if (depth > max_nesting) {
            return fail_class();
        }
        bool negated = consume('^');
        CodePointSet result;
        // "[]" is the empty set and matches nothing; "[^]" is its complement and matches any one
        // code point.
        if (!consume(']')) {
            auto first = parse_class_operand(depth, true);
            if (!first) {
                return fail_class();
            }
            result = *first;
            // What follows the first operand fixes the class as an intersection, a difference or a
            // union, and they do not mix: in "[a&&b--c]" this loop ends at "--" and the test for
            // ']' fails.
            if (peek() == '&' && peek(1) == '&') {
                while (peek() == '&' && peek(1) == '&') {
                    m_pos += 2;
                    auto operand = parse_class_operand(depth, false);
                    if (!operand) {
                        return fail_class();
                    }
                    result &= *operand;
                }
            } else if (peek() == '-' && peek(1) == '-') {
                while (peek() == '-' && peek(1) == '-') {
                    m_pos += 2;
                    auto operand = parse_class_operand(depth, false);
                    if (!operand) {
                        return fail_class();
                    }
                    // Removing a set is intersecting with its complement, from left to right:
                    // "[\w--\d--_]" leaves the letters.
                    result &= operand->complement();
                }
            } else {
                while (!m_error && !at_end() && peek() != ']') {
                    auto operand = parse_class_operand(depth, true);
                    if (!operand) {
                        return fail_class();
                    }
                    result |= *operand;
                }
            }
            if (!consume(']')) {
                return fail_class();
            }
        }
        // Folds must be added before negation. With ignore_case, "[^a]" has to reject 'A';
        // complementing first would leave 'A' in the set, and its fold would then put 'a' back.
        if (m_ignore_case) {
            result = add_case_folds(result);
        }
        return negated ? result.complement() : result;
    }

    std::string_view m_pattern;
    bool m_ignore_case;
    std::size_t m_pos = 0;
    bool m_error = false;
    std::uint32_t m_group_count = 0;
    std::vector<std::string> m_group_names;
};

}  // namespace

std::optional<ParsedRegex> parse_regex(std::string_view pattern, bool ignore_case) {
    return RegexParser(pattern, ignore_case).parse();
}

}  // namespace tallyhop::url
