/*
 * Checks that the allowed hosts made from a site URL are its own host and the www form of it,
 * compared whole and without regard to case.
 */
#include "config/allowed_hosts.h"

#include <gtest/gtest.h>

namespace tallyhop::config {
namespace {

TEST(AllowedHosts, AreTheSiteHostAndItsWwwForm) {
    auto site = url::parse("https://Tallyhop.App/");
    ASSERT_TRUE(site);
    auto hosts = AllowedHosts::for_site(*site);
    ASSERT_TRUE(hosts) << hosts.error().message;
    EXPECT_EQ(hosts->hosts()[0], "tallyhop.app");
    EXPECT_EQ(hosts->hosts()[1], "www.tallyhop.app");

    // The refused names are near misses: another subdomain, a doubled www, the site name as a mere
    // prefix, and a name one letter short.
    const std::pair<const char*, bool> cases[] = {
        {"tallyhop.app", true},
        {"www.tallyhop.app", true},
        {"WWW.Tallyhop.app", true},
        {"app.tallyhop.app", false},
        {"www.www.tallyhop.app", false},
        {"tallyhop.app.evil.com", false},
        {"", false},
        {"tallyhop.ap", false},
    };
    for (const auto& [host, expected] : cases) {
        EXPECT_EQ(hosts->contains(host), expected) << host;
    }
}

TEST(AllowedHosts, NeedASiteWithAHost) {
    // A mailto address parses as a URL but has no host, so the failure comes from for_site.
    auto site = url::parse("mailto:someone@example.com");
    ASSERT_TRUE(site);
    EXPECT_FALSE(AllowedHosts::for_site(*site));
}

}  // namespace
}  // namespace tallyhop::config
