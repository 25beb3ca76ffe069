// A service whose commands each run as a task on the shell's worker threads and answer with a JSON
// value or an error message. Subclasses register their commands by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "services/service.h"

namespace tallyhop {
class TaskRunner;
}

namespace tallyhop::services {

class CommandService : public Service {
public:
    using Command = std::function<Result<nlohmann::json>(const ipc::Invocation&)>;

    explicit CommandService(TaskRunner& tasks) : m_tasks(&tasks) {}

    bool handle(ipc::Invocation& invocation) override;

protected:
    // For a service registered before the task runner exists; it picks the runner up at set-up.
    CommandService() = default;
    void use_tasks(TaskRunner& tasks) { m_tasks = &tasks; }
    void add_command(std::string name, Command command);

private:
    TaskRunner* m_tasks = nullptr;
    std::map<std::string, Command, std::less<>> m_commands;
};

}  // namespace tallyhop::services
