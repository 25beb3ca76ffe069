/*
 * Checks the rule that ties downloads to user gestures. user_gesture records a moment, and admit
 * compares its own time with it and counts the downloads let through since. Time is passed in as
 * an argument, so the tests cover whole seconds without sleeping.
 */
#include "platform/download_gate.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const DownloadGate::Clock::time_point start{seconds(1000)};

TEST(DownloadGate, AGestureAllowsAFewDownloadsForAShortTimeAndTellsOnceAboutTheRest) {
    DownloadGate gate;
    gate.user_gesture(start);
    for (int n = 0; n < DownloadGate::downloads_per_gesture; ++n) {
        EXPECT_TRUE(gate.admit(start + milliseconds(n)).allowed) << n;
    }
    const DownloadAdmission eleventh = gate.admit(start + milliseconds(20));
    EXPECT_FALSE(eleventh.allowed);
    EXPECT_EQ(eleventh.notice,
              "The page wanted to download more than 10 files at once; the others were not saved.");
    // With the ten allowed and the eleventh refused, these 989 bring the total to 1000 requests,
    // of which just one carries a notice. ASSERT stops at the first mismatch instead of repeating
    // it hundreds of times.
    for (int n = 0; n < 989; ++n) {
        const DownloadAdmission later = gate.admit(start + milliseconds(30));
        ASSERT_FALSE(later.allowed);
        ASSERT_EQ(later.notice, "");
    }
    // The next gesture opens the gate again.
    gate.user_gesture(start + seconds(10));
    EXPECT_TRUE(gate.admit(start + seconds(11)).allowed);
}

TEST(DownloadGate, NoRecentGestureNoDownload) {
    struct Case {
        const char* what;
        std::optional<DownloadGate::Clock::duration> gesture_before;
        bool allowed;
    };
    // The lifetime is inclusive: a gesture exactly gesture_lifetime old still counts, and one
    // millisecond more does not. A negative age puts the gesture after the download, which is
    // refused.
    const Case cases[] = {
        {"never a gesture", std::nullopt, false},
        {"just now", milliseconds(0), true},
        {"at the end of its lifetime", DownloadGate::gesture_lifetime, true},
        {"too long ago", DownloadGate::gesture_lifetime + milliseconds(1), false},
        {"a gesture after the download (clock order)", -milliseconds(1), false},
    };
    for (const auto& c : cases) {
        DownloadGate gate;
        const auto now = start + seconds(60);
        if (c.gesture_before) {
            gate.user_gesture(now - *c.gesture_before);
        }
        const DownloadAdmission admission = gate.admit(now);
        EXPECT_EQ(admission.allowed, c.allowed) << c.what;
        if (!c.allowed) {
            EXPECT_NE(admission.notice.find("without a click or key press"), std::string::npos)
                << c.what;
            EXPECT_EQ(gate.admit(now).notice, "") << c.what << ": told once";
        }
    }
}

}  // namespace
}  // namespace tallyhop::platform
