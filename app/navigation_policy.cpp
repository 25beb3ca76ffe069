#include "app/navigation_policy.h"

#include <algorithm>
#include <utility>

namespace tallyhop::app {

NavigationPolicy::NavigationPolicy(config::AllowedHosts allowed_hosts, Opener opener)
    : m_allowed_hosts(std::move(allowed_hosts)), m_opener(std::move(opener)) {}

bool NavigationPolicy::is_allowed_host(const url::Url& target) const {
    if (!target.has_host()) {
        return false;
    }
    // The parser already lowered and ASCII-encoded the host, so an exact comparison is enough
    // and a trailing dot or a sub-domain never matches.
    std::string_view host = target.hostname();
    const auto& hosts = m_allowed_hosts.hosts();
    return std::any_of(hosts.begin(), hosts.end(),
                       [host](const std::string& allowed) { return allowed == host; });
}

NavigationDecision NavigationPolicy::decide(const url::Url& target) const {
    if (is_allowed_host(target)) {
        return NavigationDecision::allow;
    }
    std::string_view scheme = target.scheme();
    if (scheme == "https" || scheme == "http") {
        if (m_opener) {
            // A failed start changes nothing: the window keeps its page either way.
            (void)m_opener(target.href());
        }
        return NavigationDecision::refuse;
    }
    return NavigationDecision::allow;
}

bool decide_navigation_text(const NavigationPolicy& policy, std::string_view url_text) {
    auto parsed = url::parse(url_text);
    if (!parsed) {
        return true;
    }
    return policy.decide(*parsed) == NavigationDecision::allow;
}

Result<NavigationPolicy> navigation_policy_for_site(std::string_view site_url,
                                                    NavigationPolicy::Opener opener) {
    auto site = TRY(url::parse(site_url));
    auto hosts = TRY(config::AllowedHosts::for_site(site));
    return NavigationPolicy(std::move(hosts), std::move(opener));
}

}  // namespace tallyhop::app
