#include "services/opener/denied_url_forms.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "url/host.h"
#include "url/ipv4.h"
#include "url/ipv6.h"
#include "url/url.h"

namespace tallyhop::services::opener {
namespace {

// A parsed URL taken apart, so that one part can be written another way and the text put
// together again.
struct UrlParts {
    std::string protocol;
    std::string userinfo;  // "" or "user[:password]@"
    std::string hostname;
    std::string port;  // "" or ":" + port
    std::string path;
    std::string query;     // "" or "?" + query, which may be empty
    std::string fragment;  // "" or "#" + fragment, which may be empty

    static UrlParts of(const url::Url& parsed) {
        UrlParts parts;
        parts.protocol = parsed.protocol();
        if (!parsed.username().empty() || !parsed.password().empty()) {
            parts.userinfo = std::string(parsed.username());
            if (!parsed.password().empty()) {
                parts.userinfo += ":" + std::string(parsed.password());
            }
            parts.userinfo += "@";
        }
        parts.hostname = parsed.hostname();
        if (!parsed.port().empty()) {
            parts.port = ":" + std::string(parsed.port());
        }
        parts.path = parsed.pathname();
        if (parsed.has_query()) {
            parts.query = "?" + std::string(parsed.query());
        }
        if (parsed.has_fragment()) {
            parts.fragment = "#" + std::string(parsed.fragment());
        }
        return parts;
    }

    std::string text() const {
        return protocol + "//" + userinfo + hostname + port + path + query + fragment;
    }
};

// One way of writing the same address another way: the new parts, or nothing when the step does
// not apply.
using Respelling = std::optional<UrlParts> (*)(UrlParts);

std::optional<UrlParts> without_credentials(UrlParts parts) {
    if (parts.userinfo.empty()) {
        return std::nullopt;
    }
    parts.userinfo.clear();
    return parts;
}

// "evil.example." is the fully qualified spelling of "evil.example": the same host. (A "%2E" at
// the end is already a dot once the host is parsed.)
std::optional<UrlParts> without_root_dot(UrlParts parts) {
    auto end = parts.hostname.find_last_not_of('.');
    if (end == std::string::npos || end + 1 == parts.hostname.size() ||
        parts.hostname.front() == '[') {
        return std::nullopt;
    }
    parts.hostname.erase(end + 1);
    return parts;
}

// "[::ffff:a.b.c.d]" reaches the IPv4 host a.b.c.d.
std::optional<UrlParts> mapped_ipv4(UrlParts parts) {
    const std::string& host = parts.hostname;
    if (host.size() < 2 || host.front() != '[' || host.back() != ']') {
        return std::nullopt;
    }
    auto address = url::parse_ipv6(std::string_view(host).substr(1, host.size() - 2));
    if (!address ||
        !std::all_of(address->begin(), address->begin() + 5,
                     [](std::uint16_t piece) { return piece == 0; }) ||
        (*address)[5] != 0xFFFF) {
        return std::nullopt;
    }
    parts.hostname = url::serialize_ipv4((url::Ipv4Address((*address)[6]) << 16) | (*address)[7]);
    return parts;
}

std::optional<UrlParts> without_empty_fragment(UrlParts parts) {
    if (parts.fragment != "#") {
        return std::nullopt;
    }
    parts.fragment.clear();
    return parts;
}

bool is_unreserved(int byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Decodes "%XX" where it stands for an unreserved character: "/%61dmin" is "/admin".
bool decode_unreserved(std::string& text) {
    std::string out;
    bool changed = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size()) {
            int high = hex_digit_value(text[at + 1]);
            int low = hex_digit_value(text[at + 2]);
            if (high >= 0 && low >= 0 && is_unreserved(high * 16 + low)) {
                out += static_cast<char>(high * 16 + low);
                at += 2;
                changed = true;
                continue;
            }
        }
        out += text[at];
    }
    if (changed) {
        text = std::move(out);
    }
    return changed;
}

std::optional<UrlParts> unreserved_decoded(UrlParts parts) {
    bool changed = false;
    for (std::string* part : {&parts.userinfo, &parts.path, &parts.query, &parts.fragment}) {
        changed = decode_unreserved(*part) || changed;
    }
    if (!changed) {
        return std::nullopt;
    }
    return parts;
}

constexpr std::array<Respelling, 5> respellings = {
    without_credentials, without_root_dot, mapped_ipv4, without_empty_fragment, unreserved_decoded,
};

bool add_new(std::vector<std::string>& forms, std::string form) {
    if (std::find(forms.begin(), forms.end(), form) != forms.end()) {
        return false;
    }
    forms.push_back(std::move(form));
    return true;
}

}  // namespace

std::vector<std::string> denied_url_forms(const std::string& url) {
    std::vector<std::string> forms{url};
    auto parsed = url::parse(url);
    if (!parsed) {
        return forms;
    }
    add_new(forms, parsed->href());
    if (!parsed->has_host()) {
        return forms;
    }
    // Every combination of the respellings: each one is applied to every form found so far. Each
    // only ever removes or shortens, so this ends, with at most 2^5 forms.
    std::vector<url::Url> found{*parsed};
    for (std::size_t next = 0; next < found.size(); ++next) {
        for (Respelling respell : respellings) {
            auto respelled = respell(UrlParts::of(found[next]));
            if (!respelled) {
                continue;
            }
            auto reparsed = url::parse(respelled->text());
            if (reparsed && add_new(forms, reparsed->href())) {
                found.push_back(std::move(*reparsed));
            }
        }
    }
    return forms;
}

}  // namespace tallyhop::services::opener
