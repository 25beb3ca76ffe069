/*
 * Derives a site's two accepted host names and tests hosts against them without regard to ASCII
 * case.
 */
#include "config/allowed_hosts.h"

#include "base/text.h"

namespace tallyhop::config {
Result<AllowedHosts> AllowedHosts::for_site(const url::Url& site) {
    if (site.hostname().empty()) {
        return make_error("the site address " + site.href() + " has no host");
    }
    std::string host = ascii_lowercase(site.hostname());
    std::string www = "www." + host;
    return AllowedHosts({std::move(host), std::move(www)});
}

bool AllowedHosts::contains(std::string_view host) const {
    const std::string lower = ascii_lowercase(host);
    return lower == m_hosts[0] || lower == m_hosts[1];
}

}  // namespace tallyhop::config
