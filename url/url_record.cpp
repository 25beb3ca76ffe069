#include "url/url_record.h"

#include <algorithm>

#include "url/code_points.h"

namespace tallyhop::url {

bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
           scheme == "ftp" || scheme == "file";
}

bool UrlRecord::is_special() const {
    return is_special_scheme(scheme);
}

std::size_t UrlRecord::path_size() const {
    // "/a/b" has two segments, "/" has one empty segment and "" has none.
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

std::string_view UrlRecord::first_path_segment() const {
    if (path.empty()) {
        return {};
    }
    std::string_view rest = std::string_view(path).substr(1);
    return rest.substr(0, rest.find('/'));
}

void UrlRecord::append_path_segment(std::string_view segment) {
    path += '/';
    path += segment;
}

void UrlRecord::shorten_path() {
    if (scheme == "file" && path_size() == 1 &&
        is_normalized_windows_drive_letter(first_path_segment())) {
        return;
    }
    std::size_t last = path.rfind('/');
    if (last != std::string::npos) {
        path.erase(last);
    }
}

std::string UrlRecord::serialize() const {
    return to_url().href();
}

// The URL serializer, which also records where each component starts in the text.
Url UrlRecord::to_url() const {
    Url url;
    std::string& out = url.m_href;
    out.reserve(scheme.size() + username.size() + password.size() + (host ? host->size() : 0) +
                path.size() + (query ? query->size() + 1 : 0) +
                (fragment ? fragment->size() + 1 : 0) + 16);
    // 1. The scheme and ":".
    out += scheme;
    url.m_scheme_end = std::uint32_t(out.size());
    out += ':';
    url.m_has_host = host.has_value();
    // 2. If url's host is non-null:
    if (host) {
        // 2.1. Append "//".
        out += "//";
        url.m_username_start = std::uint32_t(out.size());
        // 2.2. With credentials: the username, ":" and the password unless it is empty, "@".
        if (includes_credentials()) {
            out += username;
            // The password gets no offset of its own: it lies between this end and the host start,
            // less the ':' and '@'.
            url.m_username_end = std::uint32_t(out.size());
            if (!password.empty()) {
                out += ':';
                out += password;
            }
            out += '@';
        } else {
            url.m_username_end = url.m_username_start;
        }
        // 2.3. The host, serialized (it is kept serialized).
        url.m_host_start = std::uint32_t(out.size());
        out += *host;
        url.m_host_end = std::uint32_t(out.size());
        // 2.4. A port: ":" and the port.
        if (port) {
            out += ':';
            out += std::to_string(*port);
        }
    } else {
        url.m_username_start = url.m_username_end = url.m_host_start = url.m_host_end =
            std::uint32_t(out.size());
        // 3. Without a host, a path that is not opaque and starts with an empty segment
        // ("//") gets "/." before it, so that it does not read as an authority.
        if (!opaque_path && path.size() >= 2 && path[0] == '/' && path[1] == '/') {
            out += "/.";
        }
    }
    url.m_port = port;
    // 4. The path, serialized (it is kept serialized).
    url.m_pathname_start = std::uint32_t(out.size());
    out += path;
    url.m_search_start = std::uint32_t(out.size());
    // 5. A query: "?" and the query.
    if (query) {
        out += '?';
        out += *query;
    }
    // 6. A fragment: "#" and the fragment.
    url.m_hash_start = std::uint32_t(out.size());
    if (fragment) {
        out += '#';
        out += *fragment;
    }
    url.m_has_opaque_path = opaque_path;
    url.m_special = is_special();
    return url;
}

UrlRecord UrlRecord::from_url(const Url& url) {
    UrlRecord record;
    record.scheme = url.scheme();
    record.username = url.username();
    record.password = url.password();
    if (url.has_host()) {
        record.host = std::string(url.hostname());
    }
    record.port = url.m_port;
    record.path = url.pathname();
    record.opaque_path = url.has_opaque_path();
    if (url.has_query()) {
        record.query = std::string(url.query());
    }
    if (url.has_fragment()) {
        record.fragment = std::string(url.fragment());
    }
    return record;
}

}  // namespace tallyhop::url
