// The pauses before loading the site again after failed loads.
#include "platform/retry_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallyhop::platform {
namespace {

TEST(RetrySchedule, DoublesFromFiveSecondsToAMinuteAndStartsOver) {
    RetrySchedule schedule;
    std::vector<unsigned> pauses;
    for (int failure = 0; failure < 7; ++failure) {
        pauses.push_back(schedule.next_delay_seconds());
    }
    EXPECT_EQ(pauses, (std::vector<unsigned>{5, 10, 20, 40, 60, 60, 60}));
    schedule.start_over();
    EXPECT_EQ(schedule.next_delay_seconds(), 5u);
}

}  // namespace
}  // namespace tallyhop::platform
