// A URL pattern (WHATWG URL Pattern Standard): built from a constructor string or an init
// dictionary, and matched against URLs component by component.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "url/url.h"
#include "url/url_pattern_component.h"

namespace tallyhop::url {

// The URLPatternInit dictionary: absent members are nullopt.
struct UrlPatternInit {
    std::optional<std::string> protocol;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> hostname;
    std::optional<std::string> port;
    std::optional<std::string> pathname;
    std::optional<std::string> search;
    std::optional<std::string> hash;
    std::optional<std::string> base_url;
};

struct UrlPatternOptions {
    bool ignore_case = false;
};

struct UrlPatternResult {
    UrlPatternComponentResult protocol;
    UrlPatternComponentResult username;
    UrlPatternComponentResult password;
    UrlPatternComponentResult hostname;
    UrlPatternComponentResult port;
    UrlPatternComponentResult pathname;
    UrlPatternComponentResult search;
    UrlPatternComponentResult hash;
};

class UrlPattern {
public:
    // From a constructor string such as "https://tallyhop.app/*"; relative strings need a base.
    static Result<UrlPattern> create(std::string_view pattern,
                                     std::optional<std::string_view> base_url = {},
                                     UrlPatternOptions options = {});
    static Result<UrlPattern> create(const UrlPatternInit& init, UrlPatternOptions options = {});

    bool test(const Url& url) const { return exec(url).has_value(); }
    // A URL text (relative to base_url when given); text that does not parse matches nothing.
    bool test(std::string_view input, std::optional<std::string_view> base_url = {}) const {
        return exec(input, base_url).has_value();
    }

    // Like test(), but a component whose match ran out of its step budget counts as matching.
    // Denials use it, so that a URL built to exhaust the matcher is not let through.
    bool may_match(const Url& url) const;

    std::optional<UrlPatternResult> exec(const Url& url) const;
    std::optional<UrlPatternResult> exec(std::string_view input,
                                         std::optional<std::string_view> base_url = {}) const;
    // Components given separately; nullopt when they do not canonicalize or do not match.
    std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;

    // The normalized pattern strings.
    const std::string& protocol() const { return m_protocol.pattern_string; }
    const std::string& username() const { return m_username.pattern_string; }
    const std::string& password() const { return m_password.pattern_string; }
    const std::string& hostname() const { return m_hostname.pattern_string; }
    const std::string& port() const { return m_port.pattern_string; }
    const std::string& pathname() const { return m_pathname.pattern_string; }
    const std::string& search() const { return m_search.pattern_string; }
    const std::string& hash() const { return m_hash.pattern_string; }
    bool has_regexp_groups() const;

private:
    struct Inputs {
        std::string protocol, username, password, hostname, port, pathname, search, hash;
    };
    static Inputs inputs_of(const Url& url);
    std::optional<UrlPatternResult> match(const Inputs& inputs) const;

    UrlPatternComponent m_protocol;
    UrlPatternComponent m_username;
    UrlPatternComponent m_password;
    UrlPatternComponent m_hostname;
    UrlPatternComponent m_port;
    UrlPatternComponent m_pathname;
    UrlPatternComponent m_search;
    UrlPatternComponent m_hash;
};

}  // namespace tallyhop::url
