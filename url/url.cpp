/*
 * Slices the components of a URL out of its one serialized string, and offers the entry points
 * that parse one. The string_view getters cut m_href at the stored offsets, so their results must
 * not outlive the Url or a change to it; host() and origin() return strings of their own. Parsing
 * tries a shortcut for common input before the full state machine, which fills a UrlRecord that is
 * then turned into a Url.
 */
#include "url/url.h"

#include "url/common_url_parser.h"
#include "url/url_parser.h"
#include "url/url_record.h"

namespace tallyhop::url {

std::string_view Url::protocol() const {
    return std::string_view(m_href).substr(0, m_scheme_end + 1);
}

std::string_view Url::scheme() const {
    return std::string_view(m_href).substr(0, m_scheme_end);
}

std::string_view Url::username() const {
    return std::string_view(m_href).substr(m_username_start, m_username_end - m_username_start);
}

std::string_view Url::password() const {
    bool has_password = m_host_start > m_username_end && m_href[m_username_end] == ':';
    if (!has_password) {
        return {};
    }
    // Between the ':' after the username and the '@' before the host.
    return std::string_view(m_href).substr(m_username_end + 1, m_host_start - m_username_end - 2);
}

std::string Url::host() const {
    if (!m_has_host) {
        return {};
    }
    return m_href.substr(m_host_start, m_pathname_start - m_host_start);
}

std::string_view Url::hostname() const {
    return std::string_view(m_href).substr(m_host_start, m_host_end - m_host_start);
}

std::string_view Url::port() const {
    // Without a port m_pathname_start can equal m_host_end, and the unsigned length below would
    // wrap around.
    if (!m_port) {
        return {};
    }
    return std::string_view(m_href).substr(m_host_end + 1, m_pathname_start - m_host_end - 1);
}

std::string_view Url::pathname() const {
    return std::string_view(m_href).substr(m_pathname_start, m_search_start - m_pathname_start);
}

std::string_view Url::search() const {
    // 0 means no query and 1 a lone "?"; both read as empty here.
    if (m_hash_start - m_search_start <= 1) {
        return {};
    }
    return std::string_view(m_href).substr(m_search_start, m_hash_start - m_search_start);
}

std::string_view Url::hash() const {
    if (m_href.size() - m_hash_start <= 1) {
        return {};
    }
    return std::string_view(m_href).substr(m_hash_start);
}

std::string_view Url::query() const {
    if (!has_query()) {
        return {};
    }
    return std::string_view(m_href).substr(m_search_start + 1, m_hash_start - m_search_start - 1);
}

std::string_view Url::fragment() const {
    if (!has_fragment()) {
        return {};
    }
    return std::string_view(m_href).substr(m_hash_start + 1);
}

std::string Url::origin() const {
    std::string_view scheme_name = scheme();
    // A blob URL takes its origin from the URL in its path, and only if that is http or https, so
    // the recursion goes one level deep.
    if (scheme_name == "blob") {
        auto path_url = parse(pathname());
        if (path_url && (path_url->scheme() == "http" || path_url->scheme() == "https")) {
            return path_url->origin();
        }
        return "null";
    }
    if (!m_special || scheme_name == "file") {
        return "null";
    }
    std::string output(protocol());
    output += "//";
    output += host();
    return output;
}

bool Url::has_host() const {
    return m_has_host;
}

std::optional<std::uint16_t> Url::port_number() const {
    return m_port;
}

bool Url::has_opaque_path() const {
    return m_has_opaque_path;
}

bool Url::is_special() const {
    return m_special;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") {
        return 80;
    }
    if (scheme == "https" || scheme == "wss") {
        return 443;
    }
    if (scheme == "ftp") {
        return 21;
    }
    return std::nullopt;
}

Result<Url> parse(std::string_view input, const Url* base) {
    // A result from the shortcut is final; the state machine runs only when there is none.
    if (auto common = parse_common_url(input, base)) {
        return std::move(*common);
    }
    return parse_with_state_machine(input, base);
}

Result<Url> parse_with_state_machine(std::string_view input, const Url* base) {
    // Declared at this level so that the record outlives the parse, which gets only a pointer to
    // it.
    std::optional<UrlRecord> base_record;
    if (base != nullptr) {
        base_record = UrlRecord::from_url(*base);
    }
    UrlRecord record;
    if (!basic_url_parse(input, base_record ? &*base_record : nullptr, record)) {
        return make_error("invalid URL");
    }
    return record.to_url();
}

}  // namespace tallyhop::url
