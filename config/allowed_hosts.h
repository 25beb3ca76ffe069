// The two hosts that stay in the window: the product site's host and the same host with "www."
// in front.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/result.h"
#include "url/url.h"

namespace tallyhop::config {

class AllowedHosts {
public:
    // Fails when the site address has no host.
    static Result<AllowedHosts> for_site(const url::Url& site);

    // Exact comparison with a host as the URL parser serializes it (already lower-case); an
    // upper-case letter in `host` is folded first, so raw text compares the same way.
    bool contains(std::string_view host) const;

    const std::array<std::string, 2>& hosts() const { return m_hosts; }

private:
    explicit AllowedHosts(std::array<std::string, 2> hosts) : m_hosts(std::move(hosts)) {}

    std::array<std::string, 2> m_hosts;
};

}  // namespace tallyhop::config
