#include "url/url_pattern_init.h"

#include "url/url_pattern_canonicalize.h"
#include "url/url_record.h"

namespace tallyhop::url {
namespace {

std::string process_base_url_string(std::string_view input, InitType type) {
    if (type != InitType::Pattern) {
        return std::string(input);
    }
    return escape_pattern_string(input);
}

bool is_absolute_pathname(std::string_view input, InitType type) {
    if (input.empty()) {
        return false;
    }
    if (input[0] == '/') {
        return true;
    }
    if (type == InitType::Url) {
        return false;
    }
    if (input.size() < 2) {
        return false;
    }
    return (input[0] == '\\' && input[1] == '/') || (input[0] == '{' && input[1] == '/');
}

std::string strip_suffix_colon(const std::string& value) {
    return !value.empty() && value.back() == ':' ? value.substr(0, value.size() - 1) : value;
}

std::string strip_prefix(const std::string& value, char prefix) {
    return !value.empty() && value.front() == prefix ? value.substr(1) : value;
}

// Applies a canonicalizer for Url inputs; patterns keep their text.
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
    if (!has_protocol) {
        result.protocol = process_base_url_string(base.scheme, type);
    }
    if (type != InitType::Pattern && !has_protocol && !has_hostname && !has_port &&
        !init.username) {
        result.username = process_base_url_string(base.username, type);
    }
    if (type != InitType::Pattern && !has_protocol && !has_hostname && !has_port &&
        !init.username && !init.password) {
        result.password = process_base_url_string(base.password, type);
    }
    if (!has_protocol && !has_hostname) {
        result.hostname = process_base_url_string(base.host.value_or(""), type);
    }
    if (!has_protocol && !has_hostname && !has_port) {
        result.port = base.port ? std::to_string(*base.port) : std::string();
    }
    if (!has_protocol && !has_hostname && !has_port && !init.pathname) {
        result.pathname = process_base_url_string(base.path, type);
    }
    if (!has_protocol && !has_hostname && !has_port && !init.pathname && !init.search) {
        result.search = process_base_url_string(base.query.value_or(""), type);
    }
    if (!has_protocol && !has_hostname && !has_port && !init.pathname && !init.search &&
        !init.hash) {
        result.hash = process_base_url_string(base.fragment.value_or(""), type);
    }
}

}  // namespace

Result<UrlPatternInit> process_url_pattern_init(const UrlPatternInit& init, InitType type,
                                                UrlPatternInit result) {
    result.base_url.reset();
    std::optional<UrlRecord> base;
    if (init.base_url) {
        auto parsed = parse(*init.base_url);
        if (!parsed) {
            return make_error("invalid base URL: " + *init.base_url);
        }
        base = UrlRecord::from_url(*parsed);
        inherit_from_base(init, type, *base, result);
    }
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
    std::string protocol = result.protocol.value_or("");
    if (init.port) {
        auto canonicalize = [&](const std::string& port) {
            return canonicalize_port(port, protocol);
        };
        result.port = TRY(process(*init.port, type, canonicalize));
    }
    if (init.pathname) {
        std::string pathname = *init.pathname;
        if (base && !base->opaque_path && !is_absolute_pathname(pathname, type)) {
            std::string base_path = process_base_url_string(base->path, type);
            std::size_t slash = base_path.rfind('/');
            if (slash != std::string::npos) {
                pathname = base_path.substr(0, slash + 1) + pathname;
            }
        }
        auto canonicalize = [&](const std::string& path) {
            if (is_special_scheme(protocol) || protocol.empty()) {
                return canonicalize_pathname(path);
            }
            return canonicalize_opaque_pathname(path);
        };
        result.pathname = TRY(process(pathname, type, canonicalize));
    }
    if (init.search) {
        result.search = TRY(process(strip_prefix(*init.search, '?'), type, canonicalize_search));
    }
    if (init.hash) {
        result.hash = TRY(process(strip_prefix(*init.hash, '#'), type, canonicalize_hash));
    }
    return result;
}

}  // namespace tallyhop::url
