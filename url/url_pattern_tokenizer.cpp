#include "url/url_pattern_tokenizer.h"

#include "url/text_properties.h"

#include "base/text.h"

namespace tallyhop::url {

char32_t code_point_at(std::string_view text, std::size_t index, std::size_t& length) {
    const Utf8Step step = decode_utf8_step(text, index);
    length = step.length;
    return step.code_point;
}

bool is_valid_name_code_point(char32_t code_point, bool first) {
    if (code_point == '$' || code_point == '_') {
        return true;
    }
    if (first) {
        return unicode::is_id_start(code_point);
    }
    if (code_point == 0x200C || code_point == 0x200D) {
        return true;
    }
    return unicode::is_id_continue(code_point);
}

namespace {

class Tokenizer {
public:
    Tokenizer(std::string_view input, TokenizePolicy policy) : m_input(input), m_policy(policy) {}

    // Tokenize; steps 1 to 3 are the constructor's. The positions are byte offsets.
    Result<std::vector<Token>> run() {
        // 4. While index is inside input: 4.1. seek and get the next code point, then one step.
        while (m_index < m_input.size()) {
            seek_and_get_next_code_point(m_index);
            if (!step()) {
                return make_error("invalid pattern: " + std::string(m_input));
            }
        }
        // 5, 6. An end token closes the list.
        add_token(TokenType::End, m_index, m_index, 0);
        return std::move(m_tokens);
    }

private:
    void get_next_code_point() {
        std::size_t length = 1;
        m_code_point = code_point_at(m_input, m_next_index, length);
        m_next_index += length;
    }
    void seek_and_get_next_code_point(std::size_t index) {
        m_next_index = index;
        get_next_code_point();
    }
    void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                   std::size_t value_length) {
        m_tokens.push_back(
            {type, m_index, std::string(m_input.substr(value_position, value_length))});
        m_index = next_position;
    }
    void add_token_with_default_length(TokenType type, std::size_t next_position,
                                       std::size_t value_position) {
        add_token(type, next_position, value_position, next_position - value_position);
    }
    void add_token_with_default_position_and_length(TokenType type) {
        add_token_with_default_length(type, m_next_index, m_index);
    }
    // Process a tokenizing error: strict mode fails, lenient mode adds an invalid-char token.
    bool error(std::size_t next_position, std::size_t value_position) {
        if (m_policy == TokenizePolicy::Strict) {
            return false;
        }
        add_token_with_default_length(TokenType::InvalidChar, next_position, value_position);
        return true;
    }

    // One token from the code point at m_index (steps 4.2 to 4.9); false on a strict-mode error.
    bool step() {
        switch (m_code_point) {
            // 4.2. "*": an asterisk token.
            case '*':
                add_token_with_default_position_and_length(TokenType::Asterisk);
                return true;
            // 4.3. "+" or "?": an other-modifier token.
            case '+':
            case '?':
                add_token_with_default_position_and_length(TokenType::OtherModifier);
                return true;
            // 4.4. A backslash: an escaped-char token.
            case '\\':
                return escaped_char();
            // 4.5, 4.6. "{" and "}": open and close tokens.
            case '{':
                add_token_with_default_position_and_length(TokenType::Open);
                return true;
            case '}':
                add_token_with_default_position_and_length(TokenType::Close);
                return true;
            // 4.7. ":": a name token.
            case ':':
                return name();
            // 4.8. "(": a regexp token.
            case '(':
                return regexp();
            // 4.9. Anything else: a char token.
            default:
                // A ')' outside a regexp also lands here and is an ordinary character.
                add_token_with_default_position_and_length(TokenType::Char);
                return true;
        }
    }

    bool escaped_char() {
        // 4.4.1. A backslash at the end is an error.
        if (m_next_index >= m_input.size()) {
            return error(m_next_index, m_index);
        }
        // 4.4.2-4.4.4. The next code point is the token's value.
        std::size_t escaped_index = m_next_index;
        get_next_code_point();
        add_token_with_default_length(TokenType::EscapedChar, m_next_index, escaped_index);
        return true;
    }

    bool name() {
        // 4.7.1, 4.7.2. The name starts after the ":".
        std::size_t name_position = m_next_index;
        std::size_t name_start = name_position;
        // 4.7.3. It runs while the code points are valid name code points.
        while (name_position < m_input.size()) {
            seek_and_get_next_code_point(name_position);
            if (!is_valid_name_code_point(m_code_point, name_position == name_start)) {
                break;
            }
            name_position = m_next_index;
        }
        // 4.7.4. An empty name is an error.
        if (name_position <= name_start) {
            return error(name_start, m_index);
        }
        // 4.7.5. Otherwise, a name token.
        add_token_with_default_length(TokenType::Name, name_position, name_start);
        return true;
    }

    bool regexp() {
        // 4.8.1-4.8.4. depth 1, the regexp starting after the "(", no error yet.
        int depth = 1;
        std::size_t regexp_position = m_next_index;
        std::size_t regexp_start = regexp_position;
        bool failed = false;
        // 4.8.5. While regexp position is inside input:
        while (regexp_position < m_input.size()) {
            seek_and_get_next_code_point(regexp_position);
            // 4.8.5.2, 4.8.5.3. A non-ASCII code point, or "?" first, is an error.
            if (m_code_point > 0x7F || (regexp_position == regexp_start && m_code_point == '?')) {
                failed = true;
                break;
            }
            // 4.8.5.4. A backslash takes the next code point, which must be there and ASCII.
            if (m_code_point == '\\') {
                if (regexp_position == m_input.size() - 1) {
                    failed = true;
                    break;
                }
                get_next_code_point();
                if (m_code_point > 0x7F) {
                    failed = true;
                    break;
                }
                regexp_position = m_next_index;
                continue;
            }
            // 4.8.5.5. ")" closes a group; the last one ends the regexp.
            if (m_code_point == ')') {
                --depth;
                if (depth == 0) {
                    regexp_position = m_next_index;
                    break;
                }
            } else if (m_code_point == '(') {
                // 4.8.5.6. "(" opens a group, which must start "(?".
                ++depth;
                if (regexp_position == m_input.size() - 1) {
                    failed = true;
                    break;
                }
                std::size_t temporary_position = m_next_index;
                get_next_code_point();
                if (m_code_point != '?') {
                    failed = true;
                    break;
                }
                m_next_index = temporary_position;
            }
            // 4.8.5.7. On to the next code point.
            regexp_position = m_next_index;
        }
        // 4.8.6. After an error, go on with the next token.
        if (failed) {
            return error(regexp_start, m_index);
        }
        // 4.8.7. Unbalanced parentheses are an error.
        if (depth != 0) {
            return error(regexp_start, m_index);
        }
        // 4.8.8, 4.8.9. An empty regexp is an error.
        std::size_t regexp_length = regexp_position - regexp_start - 1;
        if (regexp_length == 0) {
            return error(regexp_start, m_index);
        }
        // 4.8.10. Otherwise, a regexp token.
        add_token(TokenType::Regexp, regexp_position, regexp_start, regexp_length);
        return true;
    }

    std::string_view m_input;
    TokenizePolicy m_policy;
    std::vector<Token> m_tokens;
    std::size_t m_index = 0;
    std::size_t m_next_index = 0;
    char32_t m_code_point = 0;
};

}  // namespace

Result<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy) {
    return Tokenizer(input, policy).run();
}

}  // namespace tallyhop::url
