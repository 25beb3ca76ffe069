/*
 * Compiles a pattern into a small instruction program and runs it with a backtracking matcher.
 * RegexParser builds a tree of Nodes, CodeGenerator flattens the tree into instructions, code
 * point sets and a register count, and Regex::compile stores these in the object. Regex::run walks
 * the program from the start of the input, keeping branch points and old register values on a
 * stack, with a budget that bounds the steps. To ignore case, the parser adds folded forms to its
 * literals and classes, and the matcher folds each input character.
 */
#include "url/regex.h"

#include <algorithm>
#include <limits>

#include "base/text.h"
#include "url/code_points.h"
#include "url/text_properties.h"

namespace tallyhop::url {
namespace {

using Op = Regex::Instruction::Op;

// Means "no upper limit" in Node::max. parse_decimal stops one below it, so a number written in
// the pattern cannot be mistaken for it.
constexpr std::uint32_t kUnbounded = std::numeric_limits<std::uint32_t>::max();
// Counted repeats are unrolled into copies of their body, so the count is limited here. Nested
// repeats still multiply, which is what kMaxProgram bounds.
constexpr std::uint32_t kMaxRepeat = 1000;
constexpr std::size_t kMaxProgram = 100000;
// Bounds the recursion of the parser, and through the depth of the tree also that of the code
// generator.
constexpr int kMaxNesting = 200;

// One node of the pattern tree; kind decides which fields count: set for Set, group for Capture,
// min, max and greedy for Repeat, assertion for Assert. Capture, Group and Repeat have a single
// child, Concat and Alternation a list.
struct Node {
    enum class Kind { Empty, Set, Concat, Alternation, Capture, Group, Repeat, Assert };
    Kind kind = Kind::Empty;
    CodePointSet set;
    std::vector<Node> children;
    std::uint32_t group = 0;  // Capture: group index
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    bool greedy = true;
    Op assertion = Op::AssertStart;
};

Node make_set(CodePointSet set) {
    Node node;
    node.kind = Node::Kind::Set;
    node.set = std::move(set);
    return node;
}

CodePointSet digit_set() {
    return CodePointSet::range('0', '9');
}
CodePointSet word_set() {
    CodePointSet set = CodePointSet::range('a', 'z');
    set.add('A', 'Z');
    set.add('0', '9');
    set.add('_', '_');
    return set;
}
// White space and line terminators.
CodePointSet space_set() {
    // 0x09 to 0x0D, which takes in line feed, vertical tab and form feed as well.
    CodePointSet set = CodePointSet::range('\t', '\r');
    for (char32_t c : {U' ', U'\u00A0', U'\u1680', U'\u2028', U'\u2029', U'\u202F', U'\u205F',
                       U'\u3000', U'\uFEFF'}) {
        set.add(c, c);
    }
    set.add(0x2000, 0x200A);
    return set;
}
CodePointSet any_but_line_terminator() {
    CodePointSet terminators = CodePointSet::of('\n');
    for (char32_t c : {U'\r', U'\u2028', U'\u2029'})
        terminators.add(c, c);
    return terminators.complement();
}

// Simple case folding, the comparison key of a case-insensitive match.
char32_t fold(char32_t c) {
    if (c < 0x80)
        return to_ascii_lower(c);
    return unicode::simple_case_fold(c);
}

// Every code point whose folded form differs from itself, with that form; built once. Case
// exists only in the first two planes.
const std::vector<std::pair<char32_t, char32_t>>& folding_pairs() {
    constexpr char32_t kLastCased = 0x1FFFF;
    // As a local static this is filled on the first call only, and the language makes that
    // initialization thread-safe. Later calls share the finished table.
    static const auto pairs = [] {
        std::vector<std::pair<char32_t, char32_t>> found;
        for (char32_t c = 0; c <= kLastCased; ++c) {
            if (char32_t folded = fold(c); folded != c)
                found.emplace_back(c, folded);
        }
        return found;
    }();
    return pairs;
}

// The set with the folded form of each member added: a case-insensitive match then tests the
// folded input character against it.
CodePointSet fold_case(CodePointSet set) {
    // The pairs are in code point order: each range of the set reads only the pairs inside it.
    const auto& pairs = folding_pairs();
    // The folded forms are gathered apart and joined at the end, so the loop reads the original
    // members only. For the range A to C this adds a, b and c.
    std::vector<CodePointSet::Range> folded;
    for (const auto& [first, last] : set.ranges()) {
        auto pair = std::lower_bound(pairs.begin(), pairs.end(), first,
                                     [](const auto& entry, char32_t c) { return entry.first < c; });
        for (; pair != pairs.end() && pair->first <= last; ++pair)
            folded.emplace_back(pair->second, pair->second);
    }
    set |= CodePointSet::of_ranges(std::move(folded));
    return set;
}

struct SyntaxError {};

// Recursive descent over the pattern; nesting depth is bounded.
class RegexParser {
public:
    RegexParser(std::string_view pattern, bool ignore_case)
        : m_pattern(pattern), m_ignore_case(ignore_case) {}

    // Errors are flagged and not thrown, so the tree counts only if the flag is clear and the
    // whole pattern was read. A stray ")" sets no flag: it ends the top-level alternative early
    // and is caught by the position test.
    std::optional<Node> parse() {
        Node root = parse_disjunction(0);
        if (m_error || m_pos != m_pattern.size())
            return std::nullopt;
        return root;
    }

    std::uint32_t group_count() const { return m_group_count; }

private:
    bool at_end() const { return m_pos >= m_pattern.size(); }
    // Gives '\0' past the end, so callers can look ahead without a bounds check. A real NUL in the
    // pattern looks the same, hence the at_end test in consume.
    char peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_pattern.size() ? m_pattern[m_pos + ahead] : '\0';
    }
    bool consume(char c) {
        if (at_end() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Jumping to the end makes the parsing loops stop, and the empty node lets callers return the
    // result of this call directly.
    Node fail() {
        m_error = true;
        m_pos = m_pattern.size();
        return Node{};
    }

    Node parse_disjunction(int depth) {
        if (depth > kMaxNesting)
            return fail();
        Node alternation;
        alternation.kind = Node::Kind::Alternation;
        alternation.children.push_back(parse_alternative(depth));
        while (!m_error && consume('|')) {
            alternation.children.push_back(parse_alternative(depth));
        }
        // A single alternative is handed up as it is, so no Alternation node is made for it.
        if (alternation.children.size() == 1)
            return std::move(alternation.children.front());
        return alternation;
    }

    Node parse_alternative(int depth) {
        Node concat;
        concat.kind = Node::Kind::Concat;
        // Leaves "|" and ")" unread for the caller to judge. An empty alternative becomes a Concat
        // without children, which matches the empty string.
        while (!m_error && !at_end() && peek() != '|' && peek() != ')') {
            concat.children.push_back(parse_term(depth));
        }
        return concat;
    }

    Node parse_term(int depth) {
        char c = peek();
        // Assertions return without looking for a quantifier. In "^*" the star then begins a term
        // of its own, and parse_atom rejects it.
        if (c == '^' || c == '$') {
            ++m_pos;
            Node node;
            node.kind = Node::Kind::Assert;
            node.assertion = c == '^' ? Op::AssertStart : Op::AssertEnd;
            return node;
        }
        // Must be handled before parse_atom, since parse_character_escape refuses both letters
        // outside a class.
        if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) {
            m_pos += 2;
            Node node;
            node.kind = Node::Kind::Assert;
            node.assertion = m_pattern[m_pos - 1] == 'b' ? Op::WordBoundary : Op::NotWordBoundary;
            return node;
        }
        Node atom = parse_atom(depth);
        if (m_error)
            return atom;
        return parse_quantifier(std::move(atom));
    }

    std::optional<std::uint32_t> parse_decimal() {
        std::size_t start = m_pos;
        std::uint64_t value = 0;
        while (!at_end() && is_ascii_digit(peek())) {
            // The clamp keeps value below 2^32, so the 64-bit product cannot overflow however many
            // digits follow.
            value =
                std::min<std::uint64_t>(value * 10 + std::uint64_t(peek() - '0'), kUnbounded - 1);
            ++m_pos;
        }
        if (m_pos == start)
            return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }

    Node parse_quantifier(Node atom) {
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        char c = peek();
        if (c == '*') {
            min = 0, max = kUnbounded;
        } else if (c == '+') {
            min = 1, max = kUnbounded;
        } else if (c == '?') {
            min = 0, max = 1;
        } else if (c == '{') {
            ++m_pos;
            auto low = parse_decimal();
            if (!low)
                return fail();
            // "{3}" gives 3 to 3, "{2,}" gives 2 to unbounded and "{2,5}" gives 2 to 5. "{,5}" has
            // already failed for want of a low number, and "{5,2}" fails below because max is less
            // than min.
            min = max = *low;
            if (consume(',')) {
                auto high = parse_decimal();
                max = high ? *high : kUnbounded;
            }
            if (peek() != '}' || max < min)
                return fail();
        } else {
            return atom;
        }
        // Takes the last character of the quantifier, which is the sign itself or the closing
        // brace.
        ++m_pos;
        if (atom.kind == Node::Kind::Assert)
            return fail();
        // An unbounded max is let through because it becomes a loop and not a number of copies.
        if (min > kMaxRepeat || (max != kUnbounded && max > kMaxRepeat))
            return fail();
        Node repeat;
        repeat.kind = Node::Kind::Repeat;
        repeat.min = min;
        repeat.max = max;
        // A "?" after the quantifier makes it lazy: the repeat then tries to leave before it tries
        // another round.
        repeat.greedy = !consume('?');
        repeat.children.push_back(std::move(atom));
        return repeat;
    }

    // Reads a name and its ">" after "(?<". The names serve only to refuse duplicates; captures
    // are reported by number.
    bool parse_group_name() {
        std::size_t start = m_pos;
        while (!at_end() && (is_ascii_alphanumeric(peek()) || peek() == '_' || peek() == '$')) {
            ++m_pos;
        }
        if (m_pos == start || is_ascii_digit(m_pattern[start]) || !consume('>'))
            return false;
        // m_pos is already past the ">", so one is taken off the length.
        std::string name(m_pattern.substr(start, m_pos - 1 - start));
        for (const auto& seen : m_group_names) {
            if (seen == name)
                return false;
        }
        m_group_names.push_back(std::move(name));
        return true;
    }

    Node parse_atom(int depth) {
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
        // Reads a whole code point and not a byte, so a quantifier after a non-ASCII literal
        // applies to the full character.
        return literal(next_code_point(m_pattern, m_pos));
    }

    Node literal(char32_t code_point) const {
        CodePointSet set = CodePointSet::of(code_point);
        // When case is ignored, "A" becomes the set of A and a, so the folded input character
        // finds its match.
        return make_set(m_ignore_case ? fold_case(std::move(set)) : std::move(set));
    }

    Node parse_group(int depth) {
        ++m_pos;  // '('
        Node group;
        if (consume('?')) {
            if (consume(':')) {
                group.kind = Node::Kind::Group;
            } else if (consume('<') && peek() != '=' && peek() != '!' && parse_group_name()) {
                group.kind = Node::Kind::Capture;
                group.group = ++m_group_count;
            } else {
                return fail();  // lookaround and other extensions are not supported
            }
        } else {
            group.kind = Node::Kind::Capture;
            // The number is given out before the contents are parsed, so groups count by their
            // opening parenthesis: in "((a)b)" the outer group is 1 and the inner one 2. Named
            // groups share the sequence.
            group.group = ++m_group_count;
        }
        group.children.push_back(parse_disjunction(depth + 1));
        // If the contents failed, the position is at the end of the pattern, so this test fails
        // too and the error is passed on.
        if (!consume(')'))
            return fail();
        return group;
    }

    std::optional<std::uint32_t> parse_hex(std::size_t digits) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            // Exactly the given number of digits is needed; at the end of the pattern peek()
            // returns '\0' and the escape fails.
            if (!is_ascii_hex_digit(peek()))
                return std::nullopt;
            value = value * 16 + std::uint32_t(hex_digit_value(peek()));
            ++m_pos;
        }
        return value;
    }

    // A character escape after "\\": the code point, or nullopt when invalid.
    std::optional<std::uint32_t> parse_character_escape(bool in_class) {
        // A pattern that ends in a backslash gives '\0' here and ends up at the final nullopt.
        // m_pos is then one past the end, which at_end and peek allow for.
        char c = peek();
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
                // "\cJ" is 74 % 32 = 10, a line feed. Lower case gives the same: 106 % 32 = 10.
                if (is_ascii_alpha(peek()))
                    return std::uint32_t(m_pattern[m_pos++]) % 32;
                return std::nullopt;
            case '0':
                if (is_ascii_digit(peek()))
                    return std::nullopt;
                return 0;
            case 'x':
                return parse_hex(2);
            case 'u':
                if (consume('{')) {
                    std::uint32_t value = 0;
                    std::size_t start = m_pos;
                    // Stops as soon as the limit is passed, so value cannot overflow, while any
                    // number of leading zeros is still accepted.
                    while (is_ascii_hex_digit(peek()) && value <= 0x10FFFF) {
                        value = value * 16 + std::uint32_t(hex_digit_value(peek()));
                        ++m_pos;
                    }
                    if (m_pos == start || value > 0x10FFFF || !consume('}'))
                        return std::nullopt;
                    return value;
                }
                return parse_hex(4);
            default:
                break;
        }
        static constexpr std::string_view kSyntax = "^$\\.*+?()[]{}|/";
        if (c != '\0' && kSyntax.find(c) != std::string_view::npos)
            return std::uint32_t(c);
        static constexpr std::string_view kClassPunctuators = "&-!#%,:;<=>@`~";
        if (in_class && c != '\0' && kClassPunctuators.find(c) != std::string_view::npos) {
            return std::uint32_t(c);
        }
        // Inside a class "\b" is a backspace; outside it is a word boundary, which parse_term has
        // already taken.
        if (in_class && c == 'b')
            return '\b';
        return std::nullopt;
    }

    // Moves past the letter only when it names a set, so on nullopt the caller can try the same
    // letter as a character escape.
    std::optional<CodePointSet> parse_class_escape() {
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

    Node parse_atom_escape() {
        if (auto set = parse_class_escape())
            return make_set(*set);
        if (is_ascii_digit(peek()) && peek() != '0')
            return fail();  // backreferences
        auto code_point = parse_character_escape(false);
        if (!code_point)
            return fail();
        return literal(*code_point);
    }

    // One operand of a class: a nested class, an escape, or a character (maybe a range start).
    std::optional<CodePointSet> parse_class_operand(int depth, bool allow_range) {
        // The nested call also consumes the matching "]".
        if (consume('['))
            return parse_class(depth + 1);
        std::optional<std::uint32_t> first = parse_class_character();
        if (!first) {
            if (m_error)
                return std::nullopt;
            // No character and no error means that a set escape such as "\d" is next, with its
            // backslash still unread.
            return parse_class_escape_after_backslash();
        }
        // A double hyphen is the difference operator and not a range. After "&&" or "--" ranges
        // are not allowed, so "[a-z&&b-d]" fails and needs the form "[a-z&&[b-d]]".
        if (allow_range && peek() == '-' && peek(1) != '-') {
            ++m_pos;
            auto last = parse_class_character();
            // Refuses a set escape as the upper end, as in "a-\d", and a reversed range such as
            // "z-a".
            if (!last || *last < *first)
                return std::nullopt;
            return CodePointSet::range(*first, *last);
        }
        return CodePointSet::of(*first);
    }

    std::optional<CodePointSet> parse_class_escape_after_backslash() {
        if (!consume('\\'))
            return std::nullopt;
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
            if (!value)
                m_error = true;
            return value;
        }
        // These need a backslash inside a class. Since "-" is one of them, "[-a]" and "[a-]" are
        // both refused.
        static constexpr std::string_view kClassSyntax = "()[]{}/-|";
        if (at_end() || kClassSyntax.find(c) != std::string_view::npos) {
            m_error = true;
            return std::nullopt;
        }
        // A doubled punctuator is refused in a place where a character is expected. This is also
        // what makes "[ab&&c]" fail, as an operator can follow only a single first operand.
        static constexpr std::string_view kDoubled = "&!#$%*+,.:;<=>?@^`~";
        if (kDoubled.find(c) != std::string_view::npos && peek(1) == c) {
            m_error = true;
            return std::nullopt;
        }
        return next_code_point(m_pattern, m_pos);
    }

    // After "[": the class up to and including "]", with the "v" flag's set operations.
    CodePointSet parse_class(int depth) {
        if (depth > kMaxNesting) {
            fail();
            return {};
        }
        bool negated = consume('^');
        CodePointSet result;
        // "[]" skips the operands and stays the empty set, which matches no character; "[^]" is
        // its complement and matches any one.
        if (!consume(']')) {
            auto first = parse_class_operand(depth, true);
            if (!first) {
                fail();
                return {};
            }
            result = *first;
            // What follows the first operand fixes the form of the class: intersection, difference
            // or union. Operators cannot be mixed, because each loop ends at a foreign operator
            // and the test for "]" then fails.
            if (peek() == '&' && peek(1) == '&') {
                while (peek() == '&' && peek(1) == '&') {
                    m_pos += 2;
                    auto operand = parse_class_operand(depth, false);
                    if (!operand)
                        return fail(), CodePointSet{};
                    result &= *operand;
                }
            } else if (peek() == '-' && peek(1) == '-') {
                while (peek() == '-' && peek(1) == '-') {
                    m_pos += 2;
                    auto operand = parse_class_operand(depth, false);
                    if (!operand)
                        return fail(), CodePointSet{};
                    // Difference as an intersection with the complement: "[[a-z]--[aeiou]]" leaves
                    // the consonants. Several operands are taken off one after another.
                    result &= operand->complement();
                }
            } else {
                while (!m_error && !at_end() && peek() != ']') {
                    auto operand = parse_class_operand(depth, true);
                    if (!operand)
                        return fail(), CodePointSet{};
                    result |= *operand;
                }
            }
            if (!consume(']'))
                return fail(), CodePointSet{};
        }
        // Folding must come before negation. "[^A]" without regard to case first becomes A and a,
        // and the complement refuses both. The other way round, the complement of A would contain
        // a, and an input "A", folded to a, would pass.
        if (m_ignore_case)
            result = fold_case(result);
        return negated ? result.complement() : result;
    }

    std::string_view m_pattern;
    bool m_ignore_case;
    std::size_t m_pos = 0;
    bool m_error = false;
    std::uint32_t m_group_count = 0;
    std::vector<std::string> m_group_names;
};

// Writes the program front to back. Branch targets are instruction indexes, and those that lie
// ahead are filled in once the code between has been written.
class CodeGenerator {
public:
    // Registers 0 and 1 hold the bounds of the whole match, and 2g and 2g + 1 those of group g.
    // Marks for repeats come after these: with two groups the first mark is register 6.
    explicit CodeGenerator(std::uint32_t group_count) : m_next_register(2 * (group_count + 1)) {}

    bool generate(const Node& root, std::vector<Regex::Instruction>& program,
                  std::vector<CodePointSet>& sets) {
        m_program = &program;
        m_sets = &sets;
        emit({Op::Save, 0});
        if (!node(root))
            return false;
        emit({Op::Save, 1});
        emit({Op::Match});
        return program.size() <= kMaxProgram;
    }

    std::uint32_t register_count() const { return m_next_register; }

private:
    std::uint32_t here() const { return std::uint32_t(m_program->size()); }
    // Returns an index and not a reference, because the vector may move its contents as the
    // program grows.
    std::uint32_t emit(Regex::Instruction instruction) {
        m_program->push_back(std::move(instruction));
        return here() - 1;
    }

    bool node(const Node& n) {
        // Tested at each node, so "(a{1000}){1000}" stops soon after passing the limit and is not
        // expanded in full.
        if (m_program->size() > kMaxProgram)
            return false;
        switch (n.kind) {
            case Node::Kind::Empty:
                return true;
            case Node::Kind::Set: {
                m_sets->push_back(n.set);
                emit({Op::Set, std::uint32_t(m_sets->size() - 1)});
                return true;
            }
            case Node::Kind::Assert:
                emit({n.assertion});
                return true;
            case Node::Kind::Concat:
            case Node::Kind::Group:
                for (const Node& child : n.children) {
                    if (!node(child))
                        return false;
                }
                return true;
            case Node::Kind::Capture:
                emit({Op::Save, 2 * n.group});
                if (!node(n.children.front()))
                    return false;
                emit({Op::Save, 2 * n.group + 1});
                return true;
            case Node::Kind::Alternation:
                return alternation(n);
            case Node::Kind::Repeat:
                return repeat(n);
        }
        return false;
    }

    // For "a|b" the layout is split, a, jump to the end, b. The x branch of each split is tried
    // first, so alternatives further left have priority, and y leads to the next alternative.
    bool alternation(const Node& n) {
        std::vector<std::uint32_t> jumps_to_end;
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            bool last = i + 1 == n.children.size();
            std::uint32_t split = last ? 0 : emit({Op::Split});
            if (!last)
                (*m_program)[split].x = here();
            if (!node(n.children[i]))
                return false;
            if (!last) {
                jumps_to_end.push_back(emit({Op::Jump}));
                (*m_program)[split].y = here();
            }
        }
        for (std::uint32_t jump : jumps_to_end)
            (*m_program)[jump].x = here();
        return true;
    }

    // The matcher follows x at once and keeps y for backtracking, so the order of the two targets
    // is the whole difference between greedy and lazy.
    void set_branches(std::uint32_t split, std::uint32_t body, std::uint32_t skip, bool greedy) {
        (*m_program)[split].x = greedy ? body : skip;
        (*m_program)[split].y = greedy ? skip : body;
    }

    bool repeat(const Node& n) {
        const Node& body = n.children.front();
        // The required rounds are plain copies without a progress check, so a body that matches
        // nothing can still satisfy them: "(a?){2}" matches the empty string.
        for (std::uint32_t i = 0; i < n.min; ++i) {
            if (!node(body))
                return false;
        }
        if (n.max == kUnbounded) {
            // loop: split(body, exit); mark; body; check progress; jump loop
            std::uint32_t mark = m_next_register++;
            std::uint32_t loop = emit({Op::Split});
            // Records where this round began. CheckProgress fails a round that ends at the same
            // position; without it "(a?)*" could go round forever without consuming anything.
            std::uint32_t body_start = emit({Op::Save, mark});
            if (!node(body))
                return false;
            emit({Op::CheckProgress, mark});
            emit({Op::Jump, 0, loop});
            // The exit is the instruction after the jump back, so it is known only now.
            set_branches(loop, body_start, here(), n.greedy);
            return true;
        }
        // Each optional iteration must consume input, as in ECMAScript.
        std::vector<std::uint32_t> splits;
        // For "a{2,4}" this writes two optional copies after the two required ones.
        for (std::uint32_t i = n.min; i < n.max; ++i) {
            std::uint32_t mark = m_next_register++;
            splits.push_back(emit({Op::Split}));
            (*m_program)[splits.back()].x = here();
            emit({Op::Save, mark});
            if (!node(body))
                return false;
            emit({Op::CheckProgress, mark});
        }
        // All splits share the exit behind the last copy, so leaving one round skips the rest too.
        // Until now x has held the start of each body.
        for (std::uint32_t split : splits) {
            set_branches(split, (*m_program)[split].x, here(), n.greedy);
        }
        return true;
    }

    std::vector<Regex::Instruction>* m_program = nullptr;
    std::vector<CodePointSet>* m_sets = nullptr;
    std::uint32_t m_next_register;
};

// A position past the end counts as a non-word character, which lets a word boundary hold at the
// end of the input.
bool is_word_byte(std::string_view input, std::size_t pos) {
    if (pos >= input.size())
        return false;
    char c = input[pos];
    return is_ascii_alphanumeric(c) || c == '_';
}

}  // namespace

Result<Regex> Regex::compile(std::string_view pattern, bool ignore_case) {
    RegexParser parser(pattern, ignore_case);
    auto root = parser.parse();
    if (!root)
        return make_error("invalid regular expression: " + std::string(pattern));
    Regex regex;
    regex.m_group_count = parser.group_count();
    regex.m_ignore_case = ignore_case;
    // The generator can be set up only after parsing, since the number of groups decides where the
    // free registers begin.
    CodeGenerator generator(parser.group_count());
    if (!generator.generate(*root, regex.m_program, regex.m_sets)) {
        return make_error("regular expression too large: " + std::string(pattern));
    }
    regex.m_register_count = generator.register_count();
    return regex;
}

// gave_up means the budget ran out before there was an answer, so it must not be read as no match.
// groups is written on a match only, and its views point into input, which has to outlive them.
Regex::Outcome Regex::run(std::string_view input,
                          std::vector<std::optional<std::string_view>>* groups,
                          std::size_t step_budget) const {
    constexpr std::size_t kUnset = std::numeric_limits<std::size_t>::max();
    struct Frame {
        std::uint32_t pc;
        std::uint32_t slot;  // kBranch: a backtrack point; otherwise a register to restore
        std::size_t value;   // position to resume at, or the register's old value
    };
    constexpr std::uint32_t kBranch = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::size_t> registers(m_register_count, kUnset);
    std::vector<Frame> stack;
    // Each instruction costs one step, and each input byte adds 100: a step_budget of 1000 with 20
    // bytes allows 3000. This limits patterns whose backtracking would otherwise grow
    // exponentially.
    std::size_t budget = step_budget + 100 * input.size();
    std::uint32_t pc = 0;
    std::size_t pos = 0;
    while (true) {
        if (budget-- == 0)
            return Outcome::gave_up;
        const Instruction& instruction = m_program[pc];
        bool ok = true;
        switch (instruction.op) {
            case Op::Set: {
                ok = pos < input.size();
                if (!ok)
                    break;
                std::size_t next = pos;
                char32_t c = next_code_point(input, next);
                ok = m_sets[instruction.value].contains(m_ignore_case ? fold(c) : c);
                if (ok)
                    pos = next, ++pc;
                break;
            }
            case Op::Split:
                // x runs now, and y waits on the stack with the current position.
                stack.push_back({instruction.y, kBranch, pos});
                pc = instruction.x;
                break;
            case Op::Jump:
                pc = instruction.x;
                break;
            case Op::Save:
                // The old value is kept so that backtracking past this write restores it.
                // Otherwise a group captured in a failed alternative would stay in the result.
                stack.push_back({0, instruction.value, registers[instruction.value]});
                registers[instruction.value] = pos;
                ++pc;
                break;
            case Op::CheckProgress:
                ok = registers[instruction.value] != pos;
                ++pc;
                break;
            case Op::AssertStart:
                ok = pos == 0, ++pc;
                break;
            case Op::AssertEnd:
                ok = pos == input.size(), ++pc;
                break;
            case Op::WordBoundary:
            case Op::NotWordBoundary: {
                bool boundary =
                    (pos > 0 && is_word_byte(input, pos - 1)) != is_word_byte(input, pos);
                // Both edges of the input count as non-word, so "\b" holds before the first letter
                // of "ab".
                ok = boundary == (instruction.op == Op::WordBoundary);
                ++pc;
                break;
            }
            case Op::Match:
                // The match may end before the input does; a pattern that must cover all of it
                // needs "$".
                if (groups) {
                    // Entry g - 1 belongs to group g. A group that took no part stays nullopt,
                    // while one that matched nothing gives an empty view.
                    groups->assign(m_group_count, std::nullopt);
                    for (std::size_t g = 1; g <= m_group_count; ++g) {
                        std::size_t start = registers[2 * g];
                        std::size_t end = registers[2 * g + 1];
                        if (start != kUnset && end != kUnset && end >= start) {
                            (*groups)[g - 1] = input.substr(start, end - start);
                        }
                    }
                }
                return Outcome::match;
        }
        if (ok)
            continue;
        // Backtrack: undo register writes down to the latest branch point.
        while (true) {
            // With no branch point left, every choice has been tried.
            if (stack.empty())
                return Outcome::no_match;
            // For "(?:a|ab)$" on "ab", the first alternative takes "a" and fails at "$". The
            // branch popped here puts the position back to 0, and the second alternative then
            // matches.
            Frame frame = stack.back();
            stack.pop_back();
            if (frame.slot == kBranch) {
                pc = frame.pc;
                pos = frame.value;
                break;
            }
            registers[frame.slot] = frame.value;
        }
    }
}

}  // namespace tallyhop::url
