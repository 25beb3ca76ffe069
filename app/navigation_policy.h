// Keeps the main window on the product site: navigations to the allowed hosts proceed, web links
// to any other host go to the system opener and are refused, everything else proceeds.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/allowed_hosts.h"
#include "url/url.h"

namespace tallyhop::app {

enum class NavigationDecision { allow, refuse };

class NavigationPolicy {
public:
    // Hands a URL text to the system; the policy ignores the result.
    using Opener = std::function<Result<void>(std::string_view target)>;

    NavigationPolicy(config::AllowedHosts allowed_hosts, Opener opener);

    NavigationDecision decide(const url::Url& target) const;

    const config::AllowedHosts& allowed_hosts() const { return m_allowed_hosts; }

private:
    bool is_allowed_host(const url::Url& target) const;

    config::AllowedHosts m_allowed_hosts;
    Opener m_opener;
};

// The web view's navigation handler: parses the address text and asks the policy. Text that does
// not parse is allowed without asking the policy. Returns true to allow.
bool decide_navigation_text(const NavigationPolicy& policy, std::string_view url_text);

// The policy of the product site at `site_url` (its host and "www." + its host stay).
Result<NavigationPolicy> navigation_policy_for_site(std::string_view site_url,
                                                    NavigationPolicy::Opener opener);

}  // namespace tallyhop::app
