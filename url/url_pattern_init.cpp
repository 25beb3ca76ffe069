#include "url/url_pattern_init.h"

#include "url/url_pattern_canonicalize.h"
#include "url/url_record.h"

namespace tallyhop::url {
namespace {

std::string process_base_url_string(std::string_view input, InitType type) {
    // 2. If type is not "pattern", return input.
    if (type != InitType::Pattern) {
        return std::string(input);
    }
    // 3. Return input, escaped as a pattern string.
    return escape_pattern_string(input);
}

bool is_absolute_pathname(std::string_view input, InitType type) {
    // 1. If input is the empty string, return false.
    if (input.empty()) {
        return false;
    }
    // 2. If input starts with "/", return true.
    if (input[0] == '/') {
        return true;
    }
    // 3. If type is "url", return false.
    if (type == InitType::Url) {
        return false;
    }
    // 4. If input is shorter than 2 code points, return false.
    if (input.size() < 2) {
        return false;
    }
    // 5, 6. True if input starts with a backslash or "{" and then "/"; 7. false otherwise.
    return (input[0] == '\\' && input[1] == '/') || (input[0] == '{' && input[1] == '/');
}

// Accepts both "https:" and "https". At most one colon is dropped, so "a::" becomes "a:".
std::string strip_suffix_colon(const std::string& value) {
    return !value.empty() && value.back() == ':' ? value.substr(0, value.size() - 1) : value;
}

std::string strip_prefix(const std::string& value, char prefix) {
    return !value.empty() && value.front() == prefix ? value.substr(1) : value;
}

// Applies a canonicalizer for Url inputs; patterns keep their text: the "process ... for init"
// algorithms, whose first steps strip a ":", "?" or "#" (strip_suffix_colon, strip_prefix).
template <typename Canonicalize>
Result<std::string> process(const std::string& value, InitType type, Canonicalize canonicalize) {
    if (type == InitType::Pattern) {
        return value;
    }
    return canonicalize(value);
}

void inherit_from_base(const UrlPatternInit& init, InitType type, const UrlRecord& base,
                       UrlPatternInit& result) {
    bool has_protocol = init.protocol.has_value();
    bool has_hostname = init.hostname.has_value();
    bool has_port = init.port.has_value();
    // 11.3. Without a protocol in init, the base URL's scheme.
    if (!has_protocol) {
        result.protocol = process_base_url_string(base.scheme, type);
    }
    // 11.4. For a URL, without protocol, hostname, port or username in init: the base's username.
    if (type != InitType::Pattern && !has_protocol && !has_hostname && !has_port &&
        !init.username) {
        result.username = process_base_url_string(base.username, type);
    }
    // 11.5. For a URL, without those or a password in init: the base's password.
    if (type != InitType::Pattern && !has_protocol && !has_hostname && !has_port &&
        !init.username && !init.password) {
        result.password = process_base_url_string(base.password, type);
    }
    // 11.6. Without protocol or hostname in init: the base's host, or the empty string.
    if (!has_protocol && !has_hostname) {
        result.hostname = process_base_url_string(base.host.value_or(""), type);
    }
    // 11.7. Without protocol, hostname or port in init: the base's port, or the empty string.
    if (!has_protocol && !has_hostname && !has_port) {
        result.port = base.port ? std::to_string(*base.port) : std::string();
    }
    // 11.8. Without those or a pathname in init: the base's path.
    if (!has_protocol && !has_hostname && !has_port && !init.pathname) {
        result.pathname = process_base_url_string(base.path, type);
    }
    // 11.9. Without those or a search in init: the base's query, or the empty string.
    if (!has_protocol && !has_hostname && !has_port && !init.pathname && !init.search) {
        result.search = process_base_url_string(base.query.value_or(""), type);
    }
    // 11.10. Without those or a hash in init: the base's fragment, or the empty string.
    if (!has_protocol && !has_hostname && !has_port && !init.pathname && !init.search &&
        !init.hash) {
        result.hash = process_base_url_string(base.fragment.value_or(""), type);
    }
}

}  // namespace

// Steps 1 to 9: result comes in holding the given components.
Result<UrlPatternInit> process_url_pattern_init(const UrlPatternInit& init, InitType type,
                                                UrlPatternInit result) {
    result.base_url.reset();
    // 10. Let baseURL be null.
    std::optional<UrlRecord> base;
    // 11. If init has a base URL: 11.1, 11.2. parse it, or fail; 11.3-11.10. inherit from it.
    if (init.base_url) {
        auto parsed = parse(*init.base_url);
        if (!parsed) {
            return make_error("invalid base URL: " + *init.base_url);
        }
        base = UrlRecord::from_url(*parsed);
        inherit_from_base(init, type, *base, result);
    }
    // 12-15. Protocol, username, password and hostname given in init, processed for init.
    if (init.protocol) {
        result.protocol =
            TRY(process(strip_suffix_colon(*init.protocol), type, canonicalize_protocol));
    }
    if (init.username) {
        result.username = TRY(process(*init.username, type, canonicalize_username));
    }
    if (init.password) {
        result.password = TRY(process(*init.password, type, canonicalize_password));
    }
    if (init.hostname) {
        result.hostname = TRY(process(*init.hostname, type, canonicalize_hostname));
    }
    // 16. Let resultProtocolString be result's protocol, or the empty string.
    std::string protocol = result.protocol.value_or("");
    // 17. A port given in init, processed for init with that protocol.
    if (init.port) {
        auto canonicalize = [&](const std::string& port) {
            return canonicalize_port(port, protocol);
        };
        result.port = TRY(process(*init.port, type, canonicalize));
    }
    // 18. If init has a pathname:
    if (init.pathname) {
        // 18.1. The pathname is init's.
        std::string pathname = *init.pathname;
        // 18.2. With a base URL that has no opaque path, a relative pathname is resolved against
        // the base's path up to and including its last "/".
        if (base && !base->opaque_path && !is_absolute_pathname(pathname, type)) {
            std::string base_path = process_base_url_string(base->path, type);
            std::size_t slash = base_path.rfind('/');
            if (slash != std::string::npos) {
                pathname = base_path.substr(0, slash + 1) + pathname;
            }
        }
        // 18.3. Processed for init with resultProtocolString.
        auto canonicalize = [&](const std::string& path) {
            if (is_special_scheme(protocol) || protocol.empty()) {
                return canonicalize_pathname(path);
            }
            return canonicalize_opaque_pathname(path);
        };
        result.pathname = TRY(process(pathname, type, canonicalize));
    }
    // 19, 20. Search and hash given in init, processed for init.
    if (init.search) {
        result.search = TRY(process(strip_prefix(*init.search, '?'), type, canonicalize_search));
    }
    if (init.hash) {
        result.hash = TRY(process(strip_prefix(*init.hash, '#'), type, canonicalize_hash));
    }
    // 21. Return result.
    return result;
}

}  // namespace tallyhop::url
