// The site's origins (notifications) and the on-site check (back and forward).
#include "app/site_addresses.h"

#include <gtest/gtest.h>

namespace tallyhop::app {
namespace {

// Dereferences the parse result and takes the value unchecked, so callers must pass an address
// that parses and has a host.
config::AllowedHosts hosts_of(std::string_view site) {
    return config::AllowedHosts::for_site(*url::parse(site)).value();
}

TEST(SiteAddresses, OriginsAreTheSiteSchemeWithEachHost) {
    struct Case {
        std::string_view site;
        std::vector<std::string> origins;
    };
    // A port appears in the origin unless it is the scheme's default: 8443 is kept for both hosts,
    // while 443 under https is dropped. The path "/x" is dropped too, as an origin has none.
    const Case cases[] = {
        {"https://tallyhop.app/", {"https://tallyhop.app", "https://www.tallyhop.app"}},
        {"https://localhost:8443/", {"https://localhost:8443", "https://www.localhost:8443"}},
        {"https://tallyhop.app:443/x", {"https://tallyhop.app", "https://www.tallyhop.app"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(site_origins(*url::parse(c.site), hosts_of(c.site)), c.origins) << c.site;
    }
}

TEST(SiteAddresses, OnlyWebAddressesOnTheTwoHostsAreOnTheSite) {
    const config::AllowedHosts hosts = hosts_of("https://tallyhop.app/");
    struct Case {
        std::string_view address;
        bool on_site;
    };
    // The host must match in full, so a subdomain or a longer name that begins with the site's
    // host is off the site. Plain http on the right host still counts, and text that does not
    // parse answers false instead of failing.
    const Case cases[] = {
        {"https://tallyhop.app/a?b#c", true},
        {"https://www.tallyhop.app/", true},
        {"http://TALLYHOP.app/", true},
        {"https://sub.tallyhop.app/", false},
        {"https://tallyhop.app.other.example/", false},
        {"https://other.example/", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_site_address(hosts, c.address), c.on_site) << c.address;
    }
}

}  // namespace
}  // namespace tallyhop::app
