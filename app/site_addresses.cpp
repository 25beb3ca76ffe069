// The site's origins and the check that an address is on the site.
#include "app/site_addresses.h"

namespace tallyhop::app {

// Scheme and port come from the site and only the host varies, in the order of the allowed hosts.
// The site's own host appears only if it is listed.
std::vector<std::string> site_origins(const url::Url& site, const config::AllowedHosts& hosts) {
    std::vector<std::string> origins;
    // The colon is part of the port text, so port 8080 gives ":8080" and no port adds nothing.
    const std::string port = site.port().empty() ? "" : ":" + std::string(site.port());
    for (const std::string& host : hosts.hosts()) {
        origins.push_back(std::string(site.scheme()) + "://" + host + port);
    }
    return origins;
}

bool is_site_address(const config::AllowedHosts& hosts, std::string_view url_text) {
    auto parsed = url::parse(url_text);
    if (!parsed || !parsed->has_host()) {
        return false;
    }
    const std::string_view scheme = parsed->scheme();
    return (scheme == "https" || scheme == "http") && hosts.contains(parsed->hostname());
}

}  // namespace tallyhop::app
