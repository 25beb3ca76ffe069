// What a new launch does about another instance that may already run in the session. It hands
// over only to an instance that answers; when the session's name for the shell is held by a
// program that does not answer (a stopped or hung instance, or any other program), the launch
// says so and runs on its own, so a start is never stopped by another program. A start that
// fails anyway ends with the fatal status and a line saying why, never silently with 0.
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::platform {

// How long a launch waits for the running instance's answer before running on its own.
inline constexpr int instance_answer_timeout_ms = 3000;

enum class InstanceAnswer {
    none,      // nobody holds the name (or there is no session bus): this launch takes it
    answered,  // the running instance answered: this launch hands over to it
    silent,    // the holder did not answer in time
    refused,   // the holder answered, but not as the shell does
};

struct LaunchPlan {
    // Whether to take (or hand over through) the session's name, as one instance per session.
    bool single_instance = true;
    // What the launch tells the user on standard error; empty when all is as usual.
    std::string notice;
};

// `holder` names the program holding the name (for the notice); `detail` is the holder's answer
// when it refused.
LaunchPlan plan_launch(InstanceAnswer answer, std::string_view bus_name, std::string_view holder,
                       std::string_view detail);

// The status a launch ends with: the loop's own when the shell ran or handed over; the fatal
// status when the loop ended with a failure before the shell ever started.
struct LaunchOutcome {
    int status = 0;
    std::string notice;  // the line to write when the start failed
};

LaunchOutcome launch_outcome(int loop_status, bool started, int requested_status);

}  // namespace tallyhop::platform
