/*
 * Checks which page navigations stay in the web view and which are refused and passed to an
 * opener. A table of addresses runs through one fixture whose opener merely records its calls, so
 * each row tests the decision, whether the text parses, and the exact address handed over. Two
 * further tests cover an opener that fails and site addresses from which no policy can be made.
 */
#include "app/navigation_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyhop::app {
namespace {

// One row of the table. `policy_called` is compared with whether the text parses, since unparsable
// text is decided without the policy; `opened` is the serialized address, which can differ from
// `text`.
struct PolicyCase {
    const char* text;
    bool allowed;
    bool policy_called;
    const char* opened;  // nullptr: the launcher is not called
};

// Takes a policy for the fixed site address. EXPECT is used because the fatal ASSERT forms need a
// function that returns void.
NavigationPolicy site_policy(NavigationPolicy::Opener opener) {
    auto policy = navigation_policy_for_site("https://tallyhop.app/", std::move(opener));
    EXPECT_TRUE(policy.has_value());
    return std::move(policy).value();
}

class NavigationPolicyTest : public ::testing::TestWithParam<PolicyCase> {
protected:
    std::optional<std::string> m_opened;
    int m_opener_calls = 0;
    // The opener captures `this` and writes to the two members above. gtest builds a new fixture
    // for each row, so the count starts at 0 every time.
    NavigationPolicy m_policy = site_policy([this](std::string_view target) {
        ++m_opener_calls;
        m_opened = std::string(target);
        return Result<void>{};
    });
};

TEST_P(NavigationPolicyTest, DecidesLikeTheWindowDoes) {
    const PolicyCase& c = GetParam();
    auto parsed = url::parse(c.text);
    EXPECT_EQ(parsed.has_value(), c.policy_called);
    EXPECT_EQ(decide_navigation_text(m_policy, c.text), c.allowed);
    if (c.opened == nullptr) {
        EXPECT_EQ(m_opener_calls, 0);
    } else {
        EXPECT_EQ(m_opener_calls, 1);
        EXPECT_EQ(m_opened, c.opened);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NavigationPolicyTest,
    ::testing::Values(
        // The site's own hosts stay, whatever the scheme, port, credentials or path.
        PolicyCase{"https://tallyhop.app/", true, true, nullptr},
        PolicyCase{"https://www.tallyhop.app/pricing?x=1#top", true, true, nullptr},
        PolicyCase{"http://tallyhop.app:8080/a", true, true, nullptr},
        PolicyCase{"https://user:pw@www.tallyhop.app:443/", true, true, nullptr},
        PolicyCase{"wss://tallyhop.app/socket", true, true, nullptr},
        PolicyCase{"ftp://www.tallyhop.app/file", true, true, nullptr},
        // Written in capitals: the parser lowers scheme and host first.
        PolicyCase{"HTTPS://WWW.TALLYHOP.APP/Path", true, true, nullptr},
        // Other web hosts go to the browser, with the serialized URL.
        PolicyCase{"https://example.com/a b", false, true, "https://example.com/a%20b"},
        PolicyCase{"HTTPS://EXAMPLE.COM", false, true, "https://example.com/"},
        PolicyCase{"https://app.tallyhop.app/", false, true, "https://app.tallyhop.app/"},
        PolicyCase{"https://tallyhop.app./", false, true, "https://tallyhop.app./"},
        PolicyCase{"http://127.0.0.1:3000/", false, true, "http://127.0.0.1:3000/"},
        PolicyCase{"http://[::1]/", false, true, "http://[::1]/"},
        PolicyCase{"https://tallyhop.app.evil.com/", false, true, "https://tallyhop.app.evil.com/"},
        PolicyCase{"https://xn--tllyhop-bxa.app/", false, true, "https://xn--tllyhop-bxa.app/"},
        // Other schemes proceed in the web view and are not handed to the system.
        PolicyCase{"mailto:someone@example.com", true, true, nullptr},
        PolicyCase{"tel:+15551234", true, true, nullptr},
        PolicyCase{"data:text/html,hi", true, true, nullptr},
        PolicyCase{"about:blank", true, true, nullptr},
        PolicyCase{"blob:https://example.com/uuid", true, true, nullptr},
        PolicyCase{"file:///etc/passwd", true, true, nullptr},
        PolicyCase{"ws://example.com/", true, true, nullptr},
        // Text that does not parse proceeds without the policy.
        PolicyCase{"https://exa mple.com/", true, false, nullptr},
        PolicyCase{"", true, false, nullptr}, PolicyCase{"http://[::1/", true, false, nullptr}));

TEST(NavigationPolicy, IgnoresTheOpenersFailure) {
    int calls = 0;
    NavigationPolicy policy = site_policy([&](std::string_view) {
        ++calls;
        // The opener reports an error, yet the navigation is still refused and the opener is not
        // tried again. Letting it proceed would load a foreign page in the shell's window.
        return Result<void>(make_error("No such file or directory"));
    });
    auto target = url::parse("https://example.com/");
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(policy.decide(*target), NavigationDecision::refuse);
    EXPECT_EQ(calls, 1);
}

TEST(NavigationPolicy, NeedsASiteAddressWithAHost) {
    auto opener = [](std::string_view) { return Result<void>{}; };
    EXPECT_FALSE(navigation_policy_for_site("not a url", opener).has_value());
    // This address parses but has no host, so there is nothing to build an allowed list from.
    EXPECT_FALSE(navigation_policy_for_site("data:text/plain,x", opener).has_value());
    auto policy = navigation_policy_for_site("https://Tallyhop.App/", opener);
    ASSERT_TRUE(policy.has_value());
    // The second host is the www form, derived from the site's host after the parser has lowered
    // its capitals.
    EXPECT_EQ(policy->allowed_hosts().hosts()[1], "www.tallyhop.app");
}

}  // namespace
}  // namespace tallyhop::app
