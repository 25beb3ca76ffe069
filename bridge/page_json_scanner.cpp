/*
 * Walks JSON text with one cursor, m_at, and hands out views into that text instead of building
 * values. A caller steps through an object with enter_object, member_name, a value call and
 * next_member, then leave_object, or takes a whole value with value_text. Both ways share m_depth
 * and the m_closers stack, so an object the caller has entered counts towards the depth limit of
 * the values inside it. Some refusals leave the cursor partway through a token. A scan is complete
 * only once at_valid_end has agreed, since the string readers put off the UTF-8 check until then.
 */
#include "bridge/page_json_scanner.h"

#include "base/text.h"

namespace tallyhop::bridge {

namespace {

// More digits than this and a number may overflow a double, which the reader refuses.
constexpr std::size_t max_plain_number_digits = 300;

// JSON allows just these four; std::isspace would also take vertical tab and form feed.
bool is_json_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

void PageJsonScanner::skip_whitespace() {
    while (m_at < m_text.size() && is_json_whitespace(m_text[m_at])) {
        ++m_at;
    }
}

// The cursor must be on the opening bracket. A refusal changes neither the cursor nor the stack,
// and testing the depth first keeps the write inside m_closers.
bool PageJsonScanner::open(char closer) {
    // The reader refuses the container that opens one level deeper than its limit.
    if (m_depth >= ipc::max_page_json_depth) {
        return false;
    }
    m_closers[m_depth++] = closer;
    ++m_at;
    return true;
}

bool PageJsonScanner::enter_object() {
    skip_whitespace();
    return m_at < m_text.size() && m_text[m_at] == '{' && open('}');
}

// The stack is checked as well as the character, so an object can be left only while it is the
// innermost open container.
bool PageJsonScanner::leave_object() {
    skip_whitespace();
    if (m_at < m_text.size() && m_text[m_at] == '}' && m_depth > 0 &&
        m_closers[m_depth - 1] == '}') {
        ++m_at;
        --m_depth;
        return true;
    }
    return false;
}

// Takes the comma alone. A trailing comma, as in {"a":1,}, is refused by the member_name call that
// follows, which finds "}" where a quote must be.
bool PageJsonScanner::next_member() {
    skip_whitespace();
    if (m_at < m_text.size() && m_text[m_at] == ',') {
        ++m_at;
        return true;
    }
    return false;
}

// When the ":" is missing the cursor has already moved past the name, so the name cannot be read
// again.
std::optional<std::string_view> PageJsonScanner::member_name() {
    auto name = plain_string();
    if (!name) {
        return std::nullopt;
    }
    skip_whitespace();
    if (m_at >= m_text.size() || m_text[m_at] != ':') {
        return std::nullopt;
    }
    ++m_at;
    return name;
}

// At the opening quote: past the closing one, when the string is well-formed (its UTF-8 is
// checked once, at the end).
bool PageJsonScanner::skip_string() {
    ++m_at;
    while (m_at < m_text.size()) {
        auto byte = static_cast<unsigned char>(m_text[m_at]);
        if (byte == '"') {
            ++m_at;
            return true;
        }
        // JSON requires control characters in strings to be escaped, so a raw line break or tab
        // ends the scan here.
        if (byte < 0x20) {
            return false;
        }
        if (byte >= 0x80) {
            m_non_ascii = true;
        } else if (byte == '\\') {
            if (m_at + 1 >= m_text.size()) {
                return false;
            }
            char escaped = m_text[m_at + 1];
            if (escaped == 'u') {
                // Any code unit: lone surrogates are read as U+FFFD.
                if (m_at + 6 > m_text.size()) {
                    return false;
                }
                // The four hex digits sit at offsets 2 to 5 from the backslash; the length check
                // above makes them safe to index.
                for (std::size_t i = m_at + 2; i < m_at + 6; ++i) {
                    if (!is_hex_digit(m_text[i])) {
                        return false;
                    }
                }
                m_at += 6;
                continue;
            }
            if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
                return false;
            }
            m_at += 2;
            continue;
        }
        ++m_at;
    }
    return false;
}

// Integers and decimal fractions; an exponent, or digits enough to overflow, is "not sure".
bool PageJsonScanner::skip_number() {
    std::size_t start = m_at;
    if (m_text[m_at] == '-') {
        ++m_at;
    }
    std::size_t digits_start = m_at;
    // A leading zero stands alone: for "01" the cursor stops after the "0", and the digit test
    // further down refuses the number.
    if (m_at < m_text.size() && m_text[m_at] == '0') {
        ++m_at;
    } else {
        while (m_at < m_text.size() && is_digit(m_text[m_at])) {
            ++m_at;
        }
    }
    // Reached without a digit by "-" alone or by "-.5".
    if (m_at == digits_start) {
        return false;
    }
    if (m_at < m_text.size() && m_text[m_at] == '.') {
        ++m_at;
        std::size_t fraction_start = m_at;
        while (m_at < m_text.size() && is_digit(m_text[m_at])) {
            ++m_at;
        }
        if (m_at == fraction_start) {
            return false;
        }
    }
    if (m_at < m_text.size() &&
        (m_text[m_at] == 'e' || m_text[m_at] == 'E' || is_digit(m_text[m_at]))) {
        return false;
    }
    // The length counts the sign and the decimal point too, so it can only overstate the number of
    // digits.
    return m_at - start <= max_plain_number_digits;
}

// Any member name, escapes and all, and its ":".
bool PageJsonScanner::skip_member_name() {
    skip_whitespace();
    if (m_at >= m_text.size() || m_text[m_at] != '"' || !skip_string()) {
        return false;
    }
    skip_whitespace();
    if (m_at >= m_text.size() || m_text[m_at] != ':') {
        return false;
    }
    ++m_at;
    return true;
}

// Near the end of the text substr returns a shorter view, which compares unequal. What follows the
// literal is not looked at: "truex" passes here and leaves "x" for the next step to refuse.
bool PageJsonScanner::skip_literal(std::string_view literal) {
    if (m_text.substr(m_at, literal.size()) != literal) {
        return false;
    }
    m_at += literal.size();
    return true;
}

// The returned view excludes the quotes, and the cursor moves only on success. The non-ASCII flag
// may stay set after a refusal, which costs at most one UTF-8 check.
std::optional<std::string_view> PageJsonScanner::plain_string() {
    skip_whitespace();
    if (m_at >= m_text.size() || m_text[m_at] != '"') {
        return std::nullopt;
    }
    std::size_t start = m_at + 1;
    for (std::size_t at = start; at < m_text.size(); ++at) {
        auto byte = static_cast<unsigned char>(m_text[at]);
        if (byte == '"') {
            m_at = at + 1;
            return m_text.substr(start, at - start);
        }
        if (byte < 0x20 || byte == '\\') {
            return std::nullopt;
        }
        if (byte >= 0x80) {
            m_non_ascii = true;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> PageJsonScanner::plain_u32() {
    skip_whitespace();
    std::size_t start = m_at;
    std::uint64_t value = 0;
    std::size_t at = m_at;
    // Stopping after 11 digits keeps the 64-bit sum from overflowing while still exceeding the ten
    // digits of 2^32 - 1.
    while (at < m_text.size() && is_digit(m_text[at]) && at - start < 11) {
        value = value * 10 + std::uint64_t(m_text[at] - '0');
        ++at;
    }
    bool leading_zero = at - start > 1 && m_text[start] == '0';
    // Catches a number that goes on past the digits read, so "12.5" is not taken as 12 with ".5"
    // left over.
    bool more = at < m_text.size() && (is_digit(m_text[at]) || m_text[at] == '.' ||
                                       m_text[at] == 'e' || m_text[at] == 'E');
    if (at == start || leading_zero || more || value > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    m_at = at;
    return static_cast<std::uint32_t>(value);
}

bool PageJsonScanner::boolean_or_null() {
    skip_whitespace();
    return skip_literal("true") || skip_literal("false") || skip_literal("null");
}

bool PageJsonScanner::null() {
    skip_whitespace();
    return skip_literal("null");
}

// Loops instead of recursing, so nesting uses m_closers and not the call stack. For [1,{"a":2}]
// read at depth 0, "[" makes the depth 1, "{" makes it 2, "}" brings it back to 1 and "]" to 0,
// where the whole text is returned.
std::optional<std::string_view> PageJsonScanner::value_text() {
    skip_whitespace();
    const std::size_t start = m_at;
    const std::size_t outer_depth = m_depth;
    // One value, then (while inside a container that opened here) what follows it: a separator
    // and the next value, or the container's end.
    while (true) {
        skip_whitespace();
        if (m_at >= m_text.size()) {
            return std::nullopt;
        }
        bool value_done = true;
        switch (m_text[m_at]) {
            case '{':
                if (!open('}')) {
                    return std::nullopt;
                }
                skip_whitespace();
                // An empty container is closed at once, because this is the one place where a
                // closer may come without a value before it.
                if (m_at < m_text.size() && m_text[m_at] == '}') {
                    ++m_at;
                    --m_depth;
                } else {
                    if (!skip_member_name()) {
                        return std::nullopt;
                    }
                    value_done = false;
                }
                break;
            case '[':
                if (!open(']')) {
                    return std::nullopt;
                }
                skip_whitespace();
                if (m_at < m_text.size() && m_text[m_at] == ']') {
                    ++m_at;
                    --m_depth;
                } else {
                    value_done = false;
                }
                break;
            case '"':
                if (!skip_string()) {
                    return std::nullopt;
                }
                break;
            case 't':
                if (!skip_literal("true")) {
                    return std::nullopt;
                }
                break;
            case 'f':
                if (!skip_literal("false")) {
                    return std::nullopt;
                }
                break;
            case 'n':
                if (!skip_literal("null")) {
                    return std::nullopt;
                }
                break;
            default:
                if (m_text[m_at] != '-' && !is_digit(m_text[m_at])) {
                    return std::nullopt;
                }
                if (!skip_number()) {
                    return std::nullopt;
                }
                break;
        }
        if (!value_done) {
            continue;  // the first element or member value of a container just opened
        }
        // After a complete value: close containers and find the next value to read.
        while (true) {
            // Tested before whitespace is skipped, so the returned text ends with the value's own
            // last character.
            if (m_depth == outer_depth) {
                return m_text.substr(start, m_at - start);
            }
            skip_whitespace();
            if (m_at >= m_text.size()) {
                return std::nullopt;
            }
            char closer = m_closers[m_depth - 1];
            char c = m_text[m_at];
            if (c == closer) {
                ++m_at;
                --m_depth;
                // The container just closed is itself a complete value in the one around it, so
                // the same checks run again one level up.
                continue;
            }
            if (c != ',') {
                return std::nullopt;
            }
            ++m_at;
            // In an object a comma must lead to another name. In an array the outer loop reads on
            // directly, and refuses [1,] because "]" starts no value.
            if (closer == '}' && !skip_member_name()) {
                return std::nullopt;
            }
            break;
        }
    }
}

bool PageJsonScanner::at_valid_end() {
    skip_whitespace();
    // The whole text is validated once, and only if a string held a byte of 0x80 or more; pure
    // ASCII is already valid UTF-8.
    return m_at == m_text.size() && m_depth == 0 && (!m_non_ascii || is_valid_utf8(m_text));
}

bool is_readable_page_json(std::string_view text) {
    if (text.size() > ipc::max_page_json_bytes) {
        return false;
    }
    PageJsonScanner scanner(text);
    return scanner.skip_value() && scanner.at_valid_end();
}

}  // namespace tallyhop::bridge
