// The one permission decision: what the site's own pages get without a prompt, from which frames,
// and that every other origin gets nothing.
#include "platform/permission_decision.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyhop::platform {
namespace {

// The origins that count as the site in these tests, each written in full.
const std::vector<std::string> site = {"https://tallyhop.app", "https://www.tallyhop.app"};

constexpr auto grant = PermissionAnswer::grant;
constexpr auto deny = PermissionAnswer::deny;
constexpr auto top = RequestingFrame::top;
constexpr auto sub = RequestingFrame::sub_frame;

// Asks about a single kind. The array lives until the call returns, which is as long as the
// request needs it, and the site's origins are used unless a test passes others.
PermissionAnswer ask(PermissionKind kind, std::string_view origin, RequestingFrame frame,
                     std::span<const std::string> origins = site) {
    const PermissionKind kinds[] = {kind};
    return decide_permission({kinds, origin, frame}, origins);
}

TEST(PermissionDecision, EachKindFromEachPlace) {
    struct Case {
        PermissionKind kind;
        PermissionAnswer site_top;        // the site's own page, top frame
        PermissionAnswer site_sub_frame;  // a sub-frame of the site's page
        PermissionAnswer other_top;       // a page of another origin
    };
    using K = PermissionKind;
    // Only notifications tell the frames apart: granted in the top frame, denied in a sub-frame.
    // Camera, microphone, device information and display capture are granted in both. The
    // remaining kinds are denied even to the site itself, and another origin gets nothing.
    const Case cases[] = {
        {K::notifications, grant, deny, deny},    {K::camera, grant, grant, deny},
        {K::microphone, grant, grant, deny},      {K::device_info, grant, grant, deny},
        {K::display_capture, grant, grant, deny}, {K::geolocation, deny, deny, deny},
        {K::pointer_lock, deny, deny, deny},      {K::clipboard_read, deny, deny, deny},
        {K::media_key_system, deny, deny, deny},  {K::website_data_access, deny, deny, deny},
        {K::media_plugins, deny, deny, deny},     {K::other, deny, deny, deny},
    };
    for (const Case& c : cases) {
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(ask(c.kind, "https://tallyhop.app", top), c.site_top) << kind;
        // The second listed origin has to get the same answer as the first.
        EXPECT_EQ(ask(c.kind, "https://www.tallyhop.app", top), c.site_top) << kind;
        EXPECT_EQ(ask(c.kind, "https://tallyhop.app", sub), c.site_sub_frame) << kind;
        EXPECT_EQ(ask(c.kind, "https://other.example", top), c.other_top) << kind;
        // Has no column in the table because the answer is deny for every kind.
        EXPECT_EQ(ask(c.kind, "https://other.example", sub), deny) << kind;
    }
}

TEST(PermissionDecision, OnlyTheExactOriginIsTheSite) {
    const char* not_site[] = {
        "http://tallyhop.app",        // another scheme
        "https://tallyhop.app:8443",  // another port
        "https://sub.tallyhop.app",   // a host the site does not list
        "https://tallyhop.app.other.example",
        "https://TALLYHOP.APP",  // origins come lower-case; anything else is not one
        "https://tallyhop.app/",
        "null",  // an opaque origin (a sandboxed frame, a data: page)
        "",
    };
    // Both kinds are granted to the site's top frame, so a deny here can come only from the
    // origin.
    for (const char* origin : not_site) {
        EXPECT_EQ(ask(PermissionKind::notifications, origin, top), deny) << origin;
        EXPECT_EQ(ask(PermissionKind::camera, origin, top), deny) << origin;
    }
    // With an empty list no origin is the site, not even the one granted elsewhere in these tests.
    EXPECT_EQ(ask(PermissionKind::camera, "https://tallyhop.app", top, {}), deny);
}

TEST(PermissionDecision, SeveralKindsAtOnceNeedEachOfThem) {
    using K = PermissionKind;
    // Both kinds are granted on their own, so the pair is too. In the second pair geolocation is
    // denied, and that takes the camera down with it.
    const std::array camera_and_microphone = {K::camera, K::microphone};
    const std::array camera_and_location = {K::camera, K::geolocation};
    EXPECT_EQ(decide_permission({camera_and_microphone, "https://tallyhop.app", top}, site), grant);
    EXPECT_EQ(decide_permission({camera_and_location, "https://tallyhop.app", top}, site), deny);
    EXPECT_EQ(decide_permission({camera_and_microphone, "https://other.example", top}, site), deny);
    // A request that names no kind is denied. A bare check that every kind is allowed would pass
    // here, as there is nothing to fail it, so the empty case needs its own rule.
    EXPECT_EQ(decide_permission({{}, "https://tallyhop.app", top}, site), deny);
}

TEST(PermissionDecision, QueriedNamesAreTheKindsTheyName) {
    using K = PermissionKind;
    // A name that is not known gives no kind at all, rather than K::other, so the caller can tell
    // it from a kind that is denied.
    const std::pair<const char*, std::optional<K>> cases[] = {
        {"notifications", K::notifications},
        {"camera", K::camera},
        {"microphone", K::microphone},
        {"display-capture", K::display_capture},
        {"geolocation", K::geolocation},
        {"clipboard-read", K::clipboard_read},
        {"Notifications", std::nullopt},     // names are exact
        {"screen-wake-lock", std::nullopt},  // left to the engine
        {"", std::nullopt},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(permission_kind_named(name), kind) << name;
    }
}

TEST(PermissionDecision, OriginTextDropsTheDefaultPort) {
    // Port 0 stands for the scheme's default and adds nothing, so the text equals the site's
    // listed origin. That matters because origins are compared exactly, and a written-out default
    // port would not match.
    EXPECT_EQ(origin_text("https", "tallyhop.app", 0), "https://tallyhop.app");
    // Any other port is part of the origin and must stay in the text.
    EXPECT_EQ(origin_text("https", "localhost", 8443), "https://localhost:8443");
}

}  // namespace
}  // namespace tallyhop::platform
