// Page notifications: one per tag on the desktop, at most five in ten seconds, texts bounded.
#include "platform/notification_throttle.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

using namespace std::chrono_literals;

class NotificationThrottleTest : public ::testing::Test {
protected:
    NotificationThrottle throttle{{}, [this] { return m_now; }};
    std::chrono::steady_clock::time_point m_now{};
};

TEST_F(NotificationThrottleTest, SameTagSameDesktopIdUntaggedAlwaysNew) {
    const auto first = throttle.admit("chat");
    const auto again = throttle.admit("chat");
    const auto other = throttle.admit("mail");
    const auto plain1 = throttle.admit("");
    const auto plain2 = throttle.admit("");
    for (const auto& plan : {first, again, other, plain1, plain2}) {
        EXPECT_EQ(plan.verdict, NotificationVerdict::show);
    }
    EXPECT_EQ(first.desktop_id, again.desktop_id);
    EXPECT_NE(first.desktop_id, other.desktop_id);
    EXPECT_NE(plain1.desktop_id, plain2.desktop_id);
    EXPECT_NE(plain1.desktop_id, first.desktop_id);
}

TEST_F(NotificationThrottleTest, BeyondTheRateDroppedReportedOncePerBurst) {
    // Each step: time passed before it, and the verdict.
    struct Step {
        std::chrono::milliseconds after;
        NotificationVerdict verdict;
    };
    const Step steps[] = {
        {0ms, NotificationVerdict::show},
        {100ms, NotificationVerdict::show},
        {100ms, NotificationVerdict::show},
        {100ms, NotificationVerdict::show},
        {100ms, NotificationVerdict::show},
        {100ms, NotificationVerdict::drop_new_burst},
        {100ms, NotificationVerdict::drop_over_rate},
        {5000ms, NotificationVerdict::drop_over_rate},
        {4500ms, NotificationVerdict::show},  // 10.1 s: the first two left the window
        {100ms, NotificationVerdict::show},   // each step lets one more leave
        {100ms, NotificationVerdict::show},
        {100ms, NotificationVerdict::show},
        {100ms, NotificationVerdict::show},            // five within 10.1 s .. 10.5 s
        {100ms, NotificationVerdict::drop_over_rate},  // within 10 s of the last drop
        {10000ms, NotificationVerdict::show},
    };
    int index = 0;
    for (const Step& step : steps) {
        m_now += step.after;
        const auto plan = throttle.admit("");
        EXPECT_EQ(plan.verdict, step.verdict) << "step " << index;
        EXPECT_EQ(plan.desktop_id.empty(), step.verdict != NotificationVerdict::show);
        ++index;
    }
}

TEST(NotificationText, ClippedAtACharacterBoundary) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string clipped;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"a little too long", 10, "a littl..."},
        {"caf\xC3\xA9 au lait", 7, "caf..."},  // never half of the two-byte e acute
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 7, "\xE2\x82\xAC..."},
        {"abcdef", 2, "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clip_notification_text(c.text, c.max), c.clipped) << c.text;
    }
}

}  // namespace
}  // namespace tallyhop::platform
