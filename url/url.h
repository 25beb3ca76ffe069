// A URL parsed by the WHATWG URL Standard's basic URL parser, and its serializer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::url {

class Url {
public:
    // The serialization (href) and the URL API's getters.
    const std::string& href() const { return m_href; }
    std::string_view protocol() const;  // scheme followed by ":"
    std::string_view scheme() const;    // without ":"
    std::string_view username() const;
    std::string_view password() const;
    std::string host() const;           // hostname, then ":" and port when there is a port
    std::string_view hostname() const;  // serialized host, "" when there is none
    std::string_view port() const;      // "" when there is none (the default port is never kept)
    std::string_view pathname() const;
    std::string_view search() const;  // "" or "?" + query
    std::string_view hash() const;    // "" or "#" + fragment
    // The query and fragment themselves; null and empty differ here, unlike search() and hash().
    bool has_query() const { return m_hash_start > m_search_start; }
    std::string_view query() const;
    bool has_fragment() const { return m_hash_start < m_href.size(); }
    std::string_view fragment() const;
    std::string origin() const;  // ASCII serialization of the origin, "null" when opaque

    bool has_host() const;  // host is non-null (it may be the empty host)
    std::optional<std::uint16_t> port_number() const;
    bool has_opaque_path() const;
    bool is_special() const;

    friend bool operator==(const Url& a, const Url& b) { return a.m_href == b.m_href; }

private:
    friend struct UrlRecord;
    friend class CommonUrlParser;
    // The serialization plus offsets of its components, so that getters are views into it:
    // scheme ":" ["//" [username [":" password] "@"] host [":" port]] ["/."] path ["?" query]
    // ["#" fragment]. Without a host the username and host offsets all equal m_scheme_end + 1.
    std::string m_href;
    std::uint32_t m_scheme_end = 0;      // index of ':'
    std::uint32_t m_username_start = 0;  // after "//"
    std::uint32_t m_username_end = 0;    // end of username
    std::uint32_t m_host_start = 0;      // after "@" when there are credentials
    std::uint32_t m_host_end = 0;
    std::uint32_t m_pathname_start = 0;  // after the port, or after "/." when that is present
    std::uint32_t m_search_start = 0;    // == m_hash_start when there is no query
    std::uint32_t m_hash_start = 0;      // == size when there is no fragment
    std::optional<std::uint16_t> m_port;
    bool m_has_host = false;
    bool m_has_opaque_path = false;
    bool m_special = false;
};

// The basic URL parser with no URL and no state override. Failure is the standard's single failure.
Result<Url> parse(std::string_view input, const Url* base = nullptr);

// The default port of a special scheme ("http" 80, "https" 443, "ws" 80, "wss" 443, "ftp" 21).
std::optional<std::uint16_t> default_port(std::string_view scheme);

// Domain to ASCII through UTS #46 with the URL Standard's flags.
Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);

}  // namespace tallyhop::url
