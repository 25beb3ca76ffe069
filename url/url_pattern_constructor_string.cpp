// The constructor string parser: splits "https://example.com/:id" into components by walking
// the lenient token list, leaving pattern syntax inside each component untouched.
#include "url/url_pattern_canonicalize.h"
#include "url/url_pattern_init.h"
#include "url/url_pattern_tokenizer.h"

namespace tallyhop::url {
namespace {

// The component being read. Init means it is not yet known whether there is a protocol, and
// Authority that it is not yet known whether there is a user name; both are settled by scanning
// ahead and rewinding.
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
    // The token list must not be empty, and the text behind input must outlive the parser, which
    // keeps only a view of it.
    ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
        : m_input(input), m_tokens(std::move(tokens)) {}

    // Parse a constructor string; step 1 (the lenient token list) is the constructor's.
    Result<UrlPatternInit> run() {
        // 2. While the token index is inside the token list:
        while (m_token_index < m_tokens.size()) {
            // 2.1. Set the token increment to 1.
            m_token_increment = 1;
            // 2.2. At the end token:
            if (m_tokens[m_token_index].type == TokenType::End) {
                // 2.2.1. Still in "init": rewind, and the whole input is a hash, a search or a
                // pathname; continue.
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
                // 2.2.2. In "authority": rewind into "hostname"; continue.
                if (m_state == ConstructorState::Authority) {
                    rewind_and_set_state(ConstructorState::Hostname);
                    m_token_index += m_token_increment;
                    continue;
                }
                // 2.2.3, 2.2.4. Otherwise "done", and break.
                change_state(ConstructorState::Done, 0);
                break;
            }
            // 2.3. A group open deepens the group; continue.
            if (is_group_open()) {
                ++m_group_depth;
                m_token_index += m_token_increment;
                continue;
            }
            // 2.4. Inside a group, only its close counts; the rest is skipped.
            if (m_group_depth > 0) {
                if (!is_group_close()) {
                    m_token_index += m_token_increment;
                    continue;
                }
                --m_group_depth;
            }
            // 2.5. The state's own steps.
            TRY(step());
            // 2.6. Move on by the token increment.
            m_token_index += m_token_increment;
        }
        // 3. A hostname without a port gets the empty port.
        if (m_result.hostname && !m_result.port) {
            m_result.port = std::string();
        }
        // 4. Return the result.
        return m_result;
    }

private:
    // Step 2.5: each state's steps, numbered within the state.
    Result<void> step() {
        switch (m_state) {
            case ConstructorState::Init:
                // "init" 1. At a protocol suffix, rewind into "protocol".
                if (is_protocol_suffix()) {
                    rewind_and_set_state(ConstructorState::Protocol);
                }
                break;
            case ConstructorState::Protocol:
                // "protocol" 1. At a protocol suffix:
                if (is_protocol_suffix()) {
                    // 1.1. Compute the protocol matches a special scheme flag.
                    TRY(compute_protocol_matches_special_scheme());
                    // 1.2-1.6. On to "authority" past "://", or past ":" for a special scheme;
                    // otherwise on to "pathname".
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
                // "authority" 1. At an identity terminator, rewind into "username".
                if (is_identity_terminator()) {
                    rewind_and_set_state(ConstructorState::Username);
                } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
                    // 2. Otherwise, at a pathname start, search or hash prefix, rewind into
                    // "hostname".
                    rewind_and_set_state(ConstructorState::Hostname);
                }
                break;
            case ConstructorState::Username:
                // "username" 1. A password prefix leads to "password"; 2. an identity terminator
                // to "hostname".
                if (is_password_prefix()) {
                    change_state(ConstructorState::Password, 1);
                } else if (is_identity_terminator()) {
                    change_state(ConstructorState::Hostname, 1);
                }
                break;
            case ConstructorState::Password:
                // "password" 1. An identity terminator leads to "hostname".
                if (is_identity_terminator()) {
                    change_state(ConstructorState::Hostname, 1);
                }
                break;
            case ConstructorState::Hostname:
                // "hostname" 1, 2. "[" and "]" nest the IPv6 bracket depth; 3. a port prefix
                // outside brackets leads to "port"; 4-6. a pathname start, search or hash prefix
                // to their states.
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
                // "port" 1-3. A pathname start, search or hash prefix leads to its state.
                if (is_pathname_start()) {
                    change_state(ConstructorState::Pathname, 0);
                } else if (is_search_prefix()) {
                    change_state(ConstructorState::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(ConstructorState::Hash, 1);
                }
                break;
            case ConstructorState::Pathname:
                // "pathname" 1, 2. A search or hash prefix leads to its state.
                if (is_search_prefix()) {
                    change_state(ConstructorState::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(ConstructorState::Hash, 1);
                }
                break;
            case ConstructorState::Search:
                // "search" 1. A hash prefix leads to "hash".
                if (is_hash_prefix()) {
                    change_state(ConstructorState::Hash, 1);
                }
                break;
            // "hash": do nothing. "done" is never reached: the end token breaks the loop.
            case ConstructorState::Hash:
            case ConstructorState::Done:
                break;
        }
        return {};
    }

    // Init, Authority and Done have no text of their own and give nullptr, which tells
    // change_state() to store nothing.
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
        // 1. Leaving a component's state sets that component to the text since its start.
        if (auto* component = component_for(m_state)) {
            *component = make_component_string();
        }
        // 2. Components skipped on the way get their empty values:
        if (m_state != S::Init && new_state != S::Done) {
            // 2.1. The hostname, when leaving for the port or later before any hostname.
            if (is_one_of(m_state, {S::Protocol, S::Authority, S::Username, S::Password}) &&
                is_one_of(new_state, {S::Port, S::Pathname, S::Search, S::Hash}) &&
                !m_result.hostname) {
                m_result.hostname = std::string();
            }
            // 2.2. The pathname ("/" for a special scheme), when leaving for the search or hash.
            if (is_one_of(m_state, {S::Protocol, S::Authority, S::Username, S::Password,
                                    S::Hostname, S::Port}) &&
                is_one_of(new_state, {S::Search, S::Hash}) && !m_result.pathname) {
                m_result.pathname = m_protocol_matches_special_scheme ? "/" : "";
            }
            // 2.3. The search, when leaving for the hash.
            if (is_one_of(m_state, {S::Protocol, S::Authority, S::Username, S::Password,
                                    S::Hostname, S::Port, S::Pathname}) &&
                new_state == S::Hash && !m_result.search) {
                m_result.search = std::string();
            }
        }
        // 3-6. The new state, skip tokens, the component starts there; token increment 0.
        m_state = new_state;
        m_token_index += skip;
        m_component_start = m_token_index;
        m_token_increment = 0;
    }

    void rewind() {
        m_token_index = m_component_start;
        m_token_increment = 0;
    }

    // Unlike change_state(), stores nothing and keeps the component start, so the same tokens are
    // read under the new state.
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

    // Cuts from the original input by token offsets instead of joining token values, so escapes,
    // groups and names reach the component compiler as written.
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
    // Index of a token, not an offset into m_input; make_component_string() translates it.
    std::size_t m_component_start = 0;
    std::size_t m_token_index = 0;
    std::size_t m_token_increment = 1;
    std::size_t m_group_depth = 0;
    int m_hostname_ipv6_bracket_depth = 0;
    // Stays false for a string without a protocol.
    bool m_protocol_matches_special_scheme = false;
    ConstructorState m_state = ConstructorState::Init;
};

}  // namespace

Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
    std::vector<Token> tokens = TRY(tokenize(input, TokenizePolicy::Lenient));
    return ConstructorStringParser(input, std::move(tokens)).run();
}

}  // namespace tallyhop::url
