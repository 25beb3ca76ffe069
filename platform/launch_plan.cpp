/*
 * Works out what a launch does about another instance and which status it ends with. plan_launch
 * turns the instance's answer into a choice between joining the session and running alone;
 * launch_outcome reads the loop's result. Both only return the text to report, so writing it is
 * left to the caller.
 */
#include "platform/launch_plan.h"

namespace tallyhop::platform {
namespace {

constexpr int fatal_status = 101;

// Integer division drops the remainder: 3000 gives "3 s", and so would 3500.
std::string seconds(int milliseconds) {
    return std::to_string(milliseconds / 1000) + " s";
}

}  // namespace

LaunchPlan plan_launch(InstanceAnswer answer, std::string_view bus_name, std::string_view holder,
                       std::string_view detail) {
    const std::string who = "the program holding " + std::string(bus_name) + " on the session bus" +
                            (holder.empty() ? "" : " (" + std::string(holder) + ")");
    switch (answer) {
        case InstanceAnswer::none:
        case InstanceAnswer::answered:
            return {};
        case InstanceAnswer::silent:
            return {false, "tallyhop: " + who + " did not answer within " +
                               seconds(instance_answer_timeout_ms) +
                               "; opening a window of this launch's own"};
        case InstanceAnswer::refused:
            return {false, "tallyhop: " + who + " is not a running Tallyhop (" +
                               std::string(detail) + "); opening a window of this launch's own"};
    }
    return {};
}

LaunchOutcome launch_outcome(int loop_status, bool started, int requested_status) {
    // Tested first: once the shell has started, the requested status wins and loop_status is
    // ignored.
    if (started) {
        return {requested_status, {}};
    }
    if (loop_status != 0) {
        return {fatal_status,
                "tallyhop: could not start: the application did not register (status " +
                    std::to_string(loop_status) + ")"};
    }
    // Handed over to the running instance, which shows its window.
    return {0, {}};
}

}  // namespace tallyhop::platform
