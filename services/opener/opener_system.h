// What the opener asks of the system: the default handler, a named application,
// and the file viewer. Injected so that tests record instead of launching.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "services/opener/launch_command.h"

namespace tallyhop::services::opener {

class OpenerSystem {
public:
    virtual ~OpenerSystem() = default;

    // Starts the system opener with the target, detached; success once it runs.
    virtual Result<void> open(const std::string& target, TargetKind kind) = 0;
    // Opens the target with the named application and waits for the launcher's answer.
    virtual Result<void> open_with(const std::string& target, const std::string& application,
                                   TargetKind kind) = 0;
    // Shows the file viewer with these canonical paths selected.
    virtual Result<void> reveal(const std::vector<std::string>& paths) = 0;
};

}  // namespace tallyhop::services::opener
