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

    Result<std::vector<Token>> run() {
        while (m_index < m_input.size()) {
            seek_and_get_next_code_point(m_index);
            if (!step()) {
                return make_error("invalid pattern: " + std::string(m_input));
            }
        }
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
    bool error(std::size_t next_position, std::size_t value_position) {
        if (m_policy == TokenizePolicy::Strict) {
            return false;
        }
        add_token_with_default_length(TokenType::InvalidChar, next_position, value_position);
        return true;
    }

    // One token from the code point at m_index; false on a strict-mode error.
    bool step() {
        switch (m_code_point) {
            case '*':
                add_token_with_default_position_and_length(TokenType::Asterisk);
                return true;
            case '+':
            case '?':
                add_token_with_default_position_and_length(TokenType::OtherModifier);
                return true;
            case '\\':
                return escaped_char();
            case '{':
                add_token_with_default_position_and_length(TokenType::Open);
                return true;
            case '}':
                add_token_with_default_position_and_length(TokenType::Close);
                return true;
            case ':':
                return name();
            case '(':
                return regexp();
            default:
                add_token_with_default_position_and_length(TokenType::Char);
                return true;
        }
    }

    bool escaped_char() {
        if (m_next_index >= m_input.size()) {
            return error(m_next_index, m_index);
        }
        std::size_t escaped_index = m_next_index;
        get_next_code_point();
        add_token_with_default_length(TokenType::EscapedChar, m_next_index, escaped_index);
        return true;
    }

    bool name() {
        std::size_t name_position = m_next_index;
        std::size_t name_start = name_position;
        while (name_position < m_input.size()) {
            seek_and_get_next_code_point(name_position);
            if (!is_valid_name_code_point(m_code_point, name_position == name_start)) {
                break;
            }
            name_position = m_next_index;
        }
        if (name_position <= name_start) {
            return error(name_start, m_index);
        }
        add_token_with_default_length(TokenType::Name, name_position, name_start);
        return true;
    }

    bool regexp() {
        int depth = 1;
        std::size_t regexp_position = m_next_index;
        std::size_t regexp_start = regexp_position;
        bool failed = false;
        while (regexp_position < m_input.size()) {
            seek_and_get_next_code_point(regexp_position);
            if (m_code_point > 0x7F || (regexp_position == regexp_start && m_code_point == '?')) {
                failed = true;
                break;
            }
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
            if (m_code_point == ')') {
                --depth;
                if (depth == 0) {
                    regexp_position = m_next_index;
                    break;
                }
            } else if (m_code_point == '(') {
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
            regexp_position = m_next_index;
        }
        if (failed) {
            return error(regexp_start, m_index);
        }
        if (depth != 0) {
            return error(regexp_start, m_index);
        }
        std::size_t regexp_length = regexp_position - regexp_start - 1;
        if (regexp_length == 0) {
            return error(regexp_start, m_index);
        }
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
