#include "config/allowed_hosts.h"

#include <algorithm>

namespace tallyhop::config {
namespace {

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

}  // namespace

Result<AllowedHosts> AllowedHosts::for_site(const url::Url& site) {
    if (site.hostname().empty()) {
        return make_error("the site address " + site.href() + " has no host");
    }
    std::string host = ascii_lower(site.hostname());
    std::string www = "www." + host;
    return AllowedHosts({std::move(host), std::move(www)});
}

bool AllowedHosts::contains(std::string_view host) const {
    const std::string lower = ascii_lower(host);
    return lower == m_hosts[0] || lower == m_hosts[1];
}

}  // namespace tallyhop::config
