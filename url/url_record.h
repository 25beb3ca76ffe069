// The URL record the parser works on: each component on its own, before serialization into the
// compact Url. Internal to url/ (and the URL pattern code, which parses with a state override).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/url.h"

namespace tallyhop::url {

struct UrlRecord {
    std::string scheme;
    std::string username;
    std::string password;
    std::optional<std::string> host;  // serialized; "" is the empty host
    std::optional<std::uint16_t> port;
    // A list path is kept serialized: "/" before each segment ("" is the empty list). An opaque
    // path is kept as its text.
    std::string path;
    bool opaque_path = false;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool is_special() const;
    bool includes_credentials() const { return !username.empty() || !password.empty(); }

    // Path as a list of segments.
    bool path_is_empty() const { return path.empty(); }
    std::size_t path_size() const;
    std::string_view first_path_segment() const;
    void append_path_segment(std::string_view segment);
    void shorten_path();

    std::string serialize() const;  // the href
    Url to_url() const;
    static UrlRecord from_url(const Url& url);
};

bool is_special_scheme(std::string_view scheme);

}  // namespace tallyhop::url
