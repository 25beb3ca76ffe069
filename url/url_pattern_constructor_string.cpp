// The constructor string parser: splits "https://example.com/:id" into components by walking
// the lenient token list, leaving pattern syntax inside each component untouched.
#include "url/url_pattern_canonicalize.h"
#include "url/url_pattern_init.h"
#include "url/url_pattern_tokenizer.h"

namespace tallyhop::url {
namespace {

enum class ConstructorState {
    Init,
    Protocol,
    Authority,
    Username,
    Password,
    Hostname,
    Port,
    Pathname,
    Search,
    Hash,
    Done,
};

class ConstructorStringParser {
public:
    ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
        : m_input(input), m_tokens(std::move(tokens)) {}

    Result<UrlPatternInit> run() {
        while (m_token_index < m_tokens.size()) {
            m_token_increment = 1;
            if (m_tokens[m_token_index].type == TokenType::End) {
                if (m_state == ConstructorState::Init) {
                    rewind();
                    if (is_hash_prefix()) {
                        change_state(ConstructorState::Hash, 1);
                    } else if (is_search_prefix()) {
                        change_state(ConstructorState::Search, 1);
                    } else {
                        change_state(ConstructorState::Pathname, 0);
                    }
                    m_token_index += m_token_increment;
                    continue;
                }
                if (m_state == ConstructorState::Authority) {
                    rewind_and_set_state(ConstructorState::Hostname);
                    m_token_index += m_token_increment;
                    continue;
                }
                change_state(ConstructorState::Done, 0);
                break;
            }
            if (is_group_open()) {
                ++m_group_depth;
                m_token_index += m_token_increment;
                continue;
            }
            if (m_group_depth > 0) {
                if (!is_group_close()) {
                    m_token_index += m_token_increment;
                    continue;
                }
                --m_group_depth;
            }
            TRY(step());
            m_token_index += m_token_increment;
        }
        if (m_result.hostname && !m_result.port) {
            m_result.port = std::string();
        }
        return m_result;
    }

private:
    Result<void> step() {
        switch (m_state) {
            case ConstructorState::Init:
                if (is_protocol_suffix()) {
                    rewind_and_set_state(ConstructorState::Protocol);
                }
                break;
            case ConstructorState::Protocol:
                if (is_protocol_suffix()) {
                    TRY(compute_protocol_matches_special_scheme());
                    ConstructorState next_state = ConstructorState::Pathname;
                    std::size_t skip = 1;
                    if (next_is_authority_slashes()) {
                        next_state = ConstructorState::Authority;
                        skip = 3;
                    } else if (m_protocol_matches_special_scheme) {
                        next_state = ConstructorState::Authority;
                    }
                    change_state(next_state, skip);
                }
                break;
            case ConstructorState::Authority:
                if (is_identity_terminator()) {
                    rewind_and_set_state(ConstructorState::Username);
                } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
                    rewind_and_set_state(ConstructorState::Hostname);
                }
                break;
            case ConstructorState::Username:
                if (is_password_prefix()) {
                    change_state(ConstructorState::Password, 1);
                } else if (is_identity_terminator()) {
                    change_state(ConstructorState::Hostname, 1);
                }
                break;
            case ConstructorState::Password:
                if (is_identity_terminator()) {
                    change_state(ConstructorState::Hostname, 1);
                }
                break;
            case ConstructorState::Hostname:
                if (is_non_special_pattern_char(m_token_index, "[")) {
                    ++m_hostname_ipv6_bracket_depth;
                } else if (is_non_special_pattern_char(m_token_index, "]")) {
                    --m_hostname_ipv6_bracket_depth;
                } else if (is_port_prefix() && m_hostname_ipv6_bracket_depth == 0) {
                    change_state(ConstructorState::Port, 1);
                } else if (is_pathname_start()) {
                    change_state(ConstructorState::Pathname, 0);
                } else if (is_search_prefix()) {
                    change_state(ConstructorState::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(ConstructorState::Hash, 1);
                }
                break;
            case ConstructorState::Port:
                if (is_pathname_start()) {
                    change_state(ConstructorState::Pathname, 0);
                } else if (is_search_prefix()) {
                    change_state(ConstructorState::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(ConstructorState::Hash, 1);
                }
                break;
            case ConstructorState::Pathname:
                if (is_search_prefix()) {
                    change_state(ConstructorState::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(ConstructorState::Hash, 1);
                }
                break;
            case ConstructorState::Search:
                if (is_hash_prefix()) {
                    change_state(ConstructorState::Hash, 1);
                }
                break;
            case ConstructorState::Hash:
            case ConstructorState::Done:
                break;
        }
        return {};
    }

    std::optional<std::string>* component_for(ConstructorState state) {
        switch (state) {
            case ConstructorState::Protocol:
                return &m_result.protocol;
            case ConstructorState::Username:
                return &m_result.username;
            case ConstructorState::Password:
                return &m_result.password;
            case ConstructorState::Hostname:
                return &m_result.hostname;
            case ConstructorState::Port:
                return &m_result.port;
            case ConstructorState::Pathname:
                return &m_result.pathname;
            case ConstructorState::Search:
                return &m_result.search;
            case ConstructorState::Hash:
                return &m_result.hash;
            default:
                return nullptr;
        }
    }

    static bool is_one_of(ConstructorState state, std::initializer_list<ConstructorState> states) {
        for (ConstructorState candidate : states) {
            if (state == candidate) {
                return true;
            }
        }
        return false;
    }

    void change_state(ConstructorState new_state, std::size_t skip) {
        using S = ConstructorState;
        if (auto* component = component_for(m_state)) {
            *component = make_component_string();
        }
        if (m_state != S::Init && new_state != S::Done) {
            if (is_one_of(m_state, {S::Protocol, S::Authority, S::Username, S::Password}) &&
                is_one_of(new_state, {S::Port, S::Pathname, S::Search, S::Hash}) &&
                !m_result.hostname) {
                m_result.hostname = std::string();
            }
            if (is_one_of(m_state, {S::Protocol, S::Authority, S::Username, S::Password,
                                    S::Hostname, S::Port}) &&
                is_one_of(new_state, {S::Search, S::Hash}) && !m_result.pathname) {
                m_result.pathname = m_protocol_matches_special_scheme ? "/" : "";
            }
            if (is_one_of(m_state, {S::Protocol, S::Authority, S::Username, S::Password,
                                    S::Hostname, S::Port, S::Pathname}) &&
                new_state == S::Hash && !m_result.search) {
                m_result.search = std::string();
            }
        }
        m_state = new_state;
        m_token_index += skip;
        m_component_start = m_token_index;
        m_token_increment = 0;
    }

    void rewind() {
        m_token_index = m_component_start;
        m_token_increment = 0;
    }

    void rewind_and_set_state(ConstructorState state) {
        rewind();
        m_state = state;
    }

    const Token& safe_token(std::size_t index) const {
        if (index < m_tokens.size()) {
            return m_tokens[index];
        }
        return m_tokens.back();
    }

    bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
        const Token& token = safe_token(index);
        if (token.value != value) {
            return false;
        }
        return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
               token.type == TokenType::InvalidChar;
    }

    bool is_protocol_suffix() const { return is_non_special_pattern_char(m_token_index, ":"); }
    bool next_is_authority_slashes() const {
        return is_non_special_pattern_char(m_token_index + 1, "/") &&
               is_non_special_pattern_char(m_token_index + 2, "/");
    }
    bool is_identity_terminator() const { return is_non_special_pattern_char(m_token_index, "@"); }
    bool is_password_prefix() const { return is_non_special_pattern_char(m_token_index, ":"); }
    bool is_port_prefix() const { return is_non_special_pattern_char(m_token_index, ":"); }
    bool is_pathname_start() const { return is_non_special_pattern_char(m_token_index, "/"); }
    bool is_hash_prefix() const { return is_non_special_pattern_char(m_token_index, "#"); }
    bool is_search_prefix() const {
        if (is_non_special_pattern_char(m_token_index, "?")) {
            return true;
        }
        if (m_tokens[m_token_index].value != "?") {
            return false;
        }
        if (m_token_index == 0) {
            return true;
        }
        TokenType previous = safe_token(m_token_index - 1).type;
        return previous != TokenType::Name && previous != TokenType::Regexp &&
               previous != TokenType::Close && previous != TokenType::Asterisk;
    }
    bool is_group_open() const { return m_tokens[m_token_index].type == TokenType::Open; }
    bool is_group_close() const { return m_tokens[m_token_index].type == TokenType::Close; }

    std::string make_component_string() const {
        const Token& token = m_tokens[m_token_index];
        std::size_t start = safe_token(m_component_start).index;
        return std::string(m_input.substr(start, token.index - start));
    }

    Result<void> compute_protocol_matches_special_scheme() {
        UrlPatternComponent component = TRY(UrlPatternComponent::compile(
            make_component_string(), canonicalize_protocol, default_options()));
        m_protocol_matches_special_scheme = component.matches_a_special_scheme();
        return {};
    }

    std::string_view m_input;
    std::vector<Token> m_tokens;
    UrlPatternInit m_result;
    std::size_t m_component_start = 0;
    std::size_t m_token_index = 0;
    std::size_t m_token_increment = 1;
    std::size_t m_group_depth = 0;
    int m_hostname_ipv6_bracket_depth = 0;
    bool m_protocol_matches_special_scheme = false;
    ConstructorState m_state = ConstructorState::Init;
};

}  // namespace

Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
    std::vector<Token> tokens = TRY(tokenize(input, TokenizePolicy::Lenient));
    return ConstructorStringParser(input, std::move(tokens)).run();
}

}  // namespace tallyhop::url
