// Asks the session bus whether an instance of the shell already runs and answers, before the
// application registers: GApplication itself would wait 25 s for a holder that never answers and
// then end without a window.
#pragma once

#include <string>

#include "platform/launch_plan.h"

namespace tallyhop::platform::gtk {

struct InstanceProbe {
    InstanceAnswer answer = InstanceAnswer::none;
    std::string holder;  // "process <pid>" when the bus knows it
    std::string detail;  // the holder's error when it refused
};

// `application_id` is the bus name; the running shell exports its actions under the matching
// object path, which is what GApplication asks a running instance for when it registers.
InstanceProbe probe_running_instance(const std::string& application_id, int timeout_ms);

}  // namespace tallyhop::platform::gtk
