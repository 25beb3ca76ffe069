// The token-by-token scan of page JSON, in the reader's grammar.
#include "ipc/page_json_scanner.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/text.h"
#include "ipc/json_escape.h"
#include "ipc/page_json.h"

namespace tallyhop::ipc {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A number below 10^308 is finite as a double (the largest is about 1.8 * 10^308).
constexpr std::size_t max_surely_finite_digits = 308;

bool is_json_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the number converts to a finite double, as the reader converts it: the library
// refuses one that overflows. It reads the number with strtod in the current locale, its '.'
// replaced by the locale's decimal point, and so does this.
bool is_finite_number(std::string_view number) {
    std::string copy(number);
    const char point = *std::localeconv()->decimal_point;
    for (char& c : copy) {
        if (c == '.') {
            c = point;
        }
    }
    return std::isfinite(std::strtod(copy.c_str(), nullptr));
}

// The bytes a JSON string holds as they are: printable ASCII but the quote and the backslash.
bool is_plain_string_byte(unsigned char byte) {
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

constexpr std::size_t plain_block_size = 16;

// is_plain_string_byte over a whole block, written without branches so that the compiler turns
// it into a few vector compares.
bool is_plain_block(const unsigned char* block) {
    unsigned char special = 0;
    for (std::size_t i = 0; i < plain_block_size; ++i) {
        const unsigned char byte = block[i];
        special |= (byte < 0x20) | (byte >= 0x80) | (byte == '"') | (byte == '\\');
    }
    return special == 0;
}

// Past the plain bytes from `at`: a block at a time while whole blocks are plain, then byte by
// byte. Long strings, the bulk of a large argument, go by at memory speed.
std::size_t skip_plain_string_bytes(std::string_view text, std::size_t at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (text.size() - at >= plain_block_size && is_plain_block(bytes + at)) {
        at += plain_block_size;
    }
    while (at < text.size() && is_plain_string_byte(bytes[at])) {
        ++at;
    }
    return at;
}

}  // namespace

PageJsonScanner::PageJsonScanner(std::string_view text) : m_text(text) {
    if (m_text.starts_with(byte_order_mark)) {
        m_at = byte_order_mark.size();
    }
}

void PageJsonScanner::skip_whitespace() {
    while (m_at < m_text.size() && is_json_whitespace(m_text[m_at])) {
        ++m_at;
    }
}

bool PageJsonScanner::open(char closer) {
    m_closers += closer;
    // The reader refuses the container that opens one level deeper than its limit.
    if (m_closers.size() > max_page_json_depth) {
        m_too_deep = true;
    }
    ++m_at;
    return true;
}

bool PageJsonScanner::enter_object() {
    skip_whitespace();
    return m_at < m_text.size() && m_text[m_at] == '{' && open('}');
}

bool PageJsonScanner::leave_object() {
    skip_whitespace();
    if (m_at < m_text.size() && m_text[m_at] == '}' && !m_closers.empty() &&
        m_closers.back() == '}') {
        ++m_at;
        m_closers.pop_back();
        return true;
    }
    return false;
}

bool PageJsonScanner::next_member() {
    skip_whitespace();
    if (m_at < m_text.size() && m_text[m_at] == ',') {
        ++m_at;
        return true;
    }
    return false;
}

std::optional<std::string_view> PageJsonScanner::member_name() {
    skip_whitespace();
    const std::size_t start = m_at;
    if (m_at >= m_text.size() || m_text[m_at] != '"' || !skip_string()) {
        return std::nullopt;
    }
    std::string_view name = m_text.substr(start, m_at - start);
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
    while ((m_at = skip_plain_string_bytes(m_text, m_at)) < m_text.size()) {
        auto byte = static_cast<unsigned char>(m_text[m_at]);
        if (byte == '"') {
            ++m_at;
            return true;
        }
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
                if (escaped_unit(m_text, m_at) < 0) {
                    return false;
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

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, finite as a double.
bool PageJsonScanner::skip_number() {
    const std::size_t start = m_at;
    if (m_text[m_at] == '-') {
        ++m_at;
    }
    const std::size_t digits_start = m_at;
    if (m_at < m_text.size() && m_text[m_at] == '0') {
        ++m_at;
    } else {
        while (m_at < m_text.size() && is_digit(m_text[m_at])) {
            ++m_at;
        }
    }
    const std::size_t integer_digits = m_at - digits_start;
    if (integer_digits == 0) {
        return false;
    }
    if (m_at < m_text.size() && m_text[m_at] == '.') {
        ++m_at;
        const std::size_t fraction_start = m_at;
        while (m_at < m_text.size() && is_digit(m_text[m_at])) {
            ++m_at;
        }
        if (m_at == fraction_start) {
            return false;
        }
    }
    // Below 10^(integer digits + exponent): surely finite while that power is at most 10^308.
    std::size_t magnitude = integer_digits;
    if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
        ++m_at;
        bool negative = false;
        if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) {
            negative = m_text[m_at] == '-';
            ++m_at;
        }
        const std::size_t exponent_start = m_at;
        std::size_t exponent = 0;
        while (m_at < m_text.size() && is_digit(m_text[m_at])) {
            exponent = std::min<std::size_t>(exponent * 10 + std::size_t(m_text[m_at] - '0'),
                                             max_surely_finite_digits + 1);
            ++m_at;
        }
        if (m_at == exponent_start) {
            return false;
        }
        if (!negative) {
            magnitude += exponent;
        }
    }
    // "01" is two tokens for the reader, which refuses the second.
    if (m_at < m_text.size() && is_digit(m_text[m_at])) {
        return false;
    }
    return magnitude <= max_surely_finite_digits ||
           is_finite_number(m_text.substr(start, m_at - start));
}

bool PageJsonScanner::skip_literal(std::string_view literal) {
    if (m_text.substr(m_at, literal.size()) != literal) {
        return false;
    }
    m_at += literal.size();
    return true;
}

std::optional<std::string_view> PageJsonScanner::value_text() {
    skip_whitespace();
    const std::size_t start = m_at;
    const std::size_t outer_depth = m_closers.size();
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
                open('}');
                skip_whitespace();
                if (m_at < m_text.size() && m_text[m_at] == '}') {
                    ++m_at;
                    m_closers.pop_back();
                } else {
                    if (!member_name()) {
                        return std::nullopt;
                    }
                    value_done = false;
                }
                break;
            case '[':
                open(']');
                skip_whitespace();
                if (m_at < m_text.size() && m_text[m_at] == ']') {
                    ++m_at;
                    m_closers.pop_back();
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
            if (m_closers.size() == outer_depth) {
                return m_text.substr(start, m_at - start);
            }
            skip_whitespace();
            if (m_at >= m_text.size()) {
                return std::nullopt;
            }
            const char closer = m_closers.back();
            const char c = m_text[m_at];
            if (c == closer) {
                ++m_at;
                m_closers.pop_back();
                continue;
            }
            if (c != ',') {
                return std::nullopt;
            }
            ++m_at;
            if (closer == '}' && !member_name()) {
                return std::nullopt;
            }
            break;
        }
    }
}

bool PageJsonScanner::at_valid_end() {
    skip_whitespace();
    return m_at == m_text.size() && m_closers.empty() && (!m_non_ascii || is_valid_utf8(m_text));
}

std::string json_string_value(std::string_view written) {
    std::string_view inside = written.substr(1, written.size() - 2);
    if (inside.find('\\') == std::string_view::npos) {
        return std::string(inside);
    }
    std::string value;
    value.reserve(inside.size());
    for (std::size_t at = 0; at < inside.size();) {
        if (inside[at] != '\\') {
            value += inside[at++];
            continue;
        }
        const char escaped = inside[at + 1];
        if (escaped != 'u') {
            constexpr std::string_view from = "\"\\/bfnrt";
            constexpr std::string_view to = "\"\\/\b\f\n\r\t";
            value += to[from.find(escaped)];
            at += 2;
            continue;
        }
        const int unit = escaped_unit(inside, at);
        if (is_high_surrogate(unit)) {
            const int low = escaped_unit(inside, at + 6);
            if (is_low_surrogate(low)) {
                append_utf8(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00),
                            value);
                at += 12;
                continue;
            }
        }
        append_utf8(is_high_surrogate(unit) || is_low_surrogate(unit) ? U'\uFFFD' : char32_t(unit),
                    value);
        at += 6;
    }
    return value;
}

Result<void> check_page_json(std::string_view text) {
    if (text.size() <= max_page_json_bytes) {
        PageJsonScanner scanner(text);
        if (scanner.value_text() && scanner.at_valid_end() && !scanner.too_deep()) {
            return {};
        }
    }
    return make_error(page_json_refusal(text));
}

std::string page_json_refusal(std::string_view text) {
    auto read = read_page_json(text);
    if (!read) {
        return read.error().message;
    }
    // Not reached while the scanner and the reader agree, which the JSON verdict fuzz target
    // holds them to; should they not, the text is still refused.
    return "syntax error: the text is not JSON the shell reads";
}

}  // namespace tallyhop::ipc
