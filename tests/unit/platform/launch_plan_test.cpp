/*
 * Checks two decisions about starting the program. plan_launch turns the answer of whoever holds
 * the bus name into a choice between one shared instance and a separate one, with a notice in the
 * second case. launch_outcome later turns the loop's status, whether the start happened and the
 * requested status into the exit status.
 */
#include "platform/launch_plan.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

constexpr std::string_view bus_name = "app.tallyhop.Tallyhop";

TEST(LaunchPlan, OnlyAnAnsweringInstanceOrNoneKeepsOneInstancePerSession) {
    struct Case {
        InstanceAnswer answer;
        bool single_instance;
        std::string_view notice;
    };
    const Case cases[] = {
        {InstanceAnswer::none, true, ""},
        {InstanceAnswer::answered, true, ""},
        {InstanceAnswer::silent, false,
         "tallyhop: the program holding app.tallyhop.Tallyhop on the session bus (process 42) did "
         "not answer within 3 s; opening a window of this launch's own"},
        {InstanceAnswer::refused, false,
         "tallyhop: the program holding app.tallyhop.Tallyhop on the session bus (process 42) is "
         "not a running Tallyhop (No such interface); opening a window of this launch's own"},
    };
    for (const auto& c : cases) {
        // Every case gets the same holder and error text, yet only the refused notice quotes the
        // error, and the cases that keep a single instance stay quiet.
        const LaunchPlan plan = plan_launch(c.answer, bus_name, "process 42", "No such interface");
        EXPECT_EQ(plan.single_instance, c.single_instance) << c.notice;
        EXPECT_EQ(plan.notice, c.notice);
    }
}

TEST(LaunchPlan, AFailedStartEndsWithTheFatalStatusAndALine) {
    struct Case {
        int loop_status;
        bool started;
        int requested;
        int status;
        bool notice;
    };
    // Once started, the requested status decides and the loop's own is ignored, so {1, true, 0}
    // ends with 0. Without a start, a nonzero loop status becomes 101.
    const Case cases[] = {
        {0, false, 0, 0, false},   // handed over to the running instance
        {1, false, 0, 101, true},  // could not register: never silence and 0
        {0, true, 0, 0, false},   {0, true, 101, 101, false},  // the shell asked for its own status
        {1, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        const LaunchOutcome outcome = launch_outcome(c.loop_status, c.started, c.requested);
        EXPECT_EQ(outcome.status, c.status) << c.loop_status << c.started << c.requested;
        EXPECT_EQ(!outcome.notice.empty(), c.notice) << outcome.notice;
    }
}

}  // namespace
}  // namespace tallyhop::platform
