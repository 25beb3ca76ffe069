/*
 * Finds a command by name and runs it as a posted task that sends the answer itself, so handle can
 * return true before the result exists.
 */
#include "services/command_service.h"

#include "base/task_runner.h"
#include "ipc/respond.h"

namespace tallyhop::services {

void CommandService::add_command(std::string name, Command command) {
    m_commands.insert_or_assign(std::move(name), std::move(command));
}

bool CommandService::handle(ipc::Invocation& invocation) {
    auto found = m_commands.find(invocation.command);
    if (found == m_commands.end()) {
        return false;
    }
    // Commands are constant after construction, so the task may keep a pointer to this one.
    const Command* command = &found->second;
    // The invocation is captured by copy because the task may run after the caller's own is gone.
    bool posted = m_tasks != nullptr && m_tasks->post([command, invocation]() {
        auto result = (*command)(invocation);
        if (result) {
            ipc::respond_json(invocation, *result);
        } else {
            ipc::respond_error(invocation, result.error().message);
        }
    });
    // A service that was never given a runner also ends here.
    if (!posted) {
        ipc::respond_error(invocation, "the shell is shutting down");
    }
    return true;
}

}  // namespace tallyhop::services
