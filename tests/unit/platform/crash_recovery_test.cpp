// When a window reloads a page whose web process ended, and when it shows its own page instead.
#include "platform/crash_recovery.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallyhop::platform {
namespace {

using Next = CrashRecovery::Next;
using std::chrono::seconds;

TEST(CrashRecovery, ReloadsOnceAndShowsItsPageWhenTheProcessEndsAgainWithinHalfAMinute) {
    struct Case {
        const char* name;
        std::vector<seconds> ends;  // since the first
        std::vector<Next> expected;
    };
    const Case cases[] = {
        {"one end", {seconds(0)}, {Next::reload}},
        {"a second end soon after", {seconds(0), seconds(5)}, {Next::reload, Next::show_page}},
        {"just inside the window", {seconds(0), seconds(29)}, {Next::reload, Next::show_page}},
        {"the window's length apart", {seconds(0), seconds(30)}, {Next::reload, Next::reload}},
        {"far apart", {seconds(0), seconds(600)}, {Next::reload, Next::reload}},
        // Each end counts from the one before, so ends in a row keep showing the page.
        {"ends in a row",
         {seconds(0), seconds(20), seconds(40), seconds(100)},
         {Next::reload, Next::show_page, Next::show_page, Next::reload}},
    };
    const CrashRecovery::Clock::time_point start{};
    for (const Case& c : cases) {
        CrashRecovery recovery;
        std::vector<Next> answers;
        for (seconds end : c.ends) {
            answers.push_back(recovery.process_ended(start + end));
        }
        EXPECT_EQ(answers, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tallyhop::platform
