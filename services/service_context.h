// What a service may reach of the running shell, given to it at set-up. The application
// implements it; services see nothing else of the application.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.h"
#include "platform/application_menu.h"
#include "platform/platform.h"

namespace tallyhop {
class TaskRunner;
namespace config {
class ShellConfig;
}
namespace bridge {
class EventBus;
class PendingChannelData;
}  // namespace bridge
}  // namespace tallyhop

namespace tallyhop::services {

class ResourceTable;

// The message of run_on_main's error once the event loop has ended.
inline constexpr std::string_view loop_ended_message = "the event loop has ended";

class ServiceContext {
public:
    virtual ~ServiceContext() = default;

    virtual const config::ShellConfig& config() const = 0;
    virtual TaskRunner& tasks() = 0;
    virtual bridge::EventBus& events() = 0;
    virtual bridge::PendingChannelData& pending_channel_data() = 0;
    virtual ResourceTable& resources() = 0;
    // The platform. Main thread only, except where platform.h says otherwise.
    virtual platform::Platform& platform() = 0;

    // ---- Main thread only ----
    // The window whose label, or whose web view's label, is `label`; null when none.
    virtual platform::Window* find_window(std::string_view label) = 0;
    virtual std::vector<platform::Window*> open_windows() = 0;
    // Installs `menu` as the menu bar and keeps it as the application menu.
    virtual Result<void> install_application_menu(platform::ApplicationMenu menu) = 0;

    // Runs `task` on the main thread and waits for it; on the main thread it runs at once. Once
    // the event loop has ended the task does not run and the value is an error
    // (loop_ended_message), also for a caller that was already waiting. A task that returns a
    // Result gives that Result.
    template <typename Task>
    auto run_on_main(Task task) {
        using Value = std::invoke_result_t<Task>;
        if constexpr (std::is_void_v<Value>) {
            bool ran = run_and_wait_on_main([&] { task(); });
            return ran ? Result<void>{} : Result<void>(make_error(std::string(loop_ended_message)));
        } else {
            using Answer = std::conditional_t<is_result<Value>::value, Value, Result<Value>>;
            std::optional<Value> value;
            if (!run_and_wait_on_main([&] { value.emplace(task()); })) {
                return Answer(make_error(std::string(loop_ended_message)));
            }
            return Answer(std::move(*value));
        }
    }

protected:
    // Runs `task` on the main thread and waits; false (and the task not run) once the loop ended.
    virtual bool run_and_wait_on_main(const std::function<void()>& task) = 0;

private:
    template <typename T>
    struct is_result : std::false_type {};
    template <typename T>
    struct is_result<Result<T>> : std::true_type {};
};

}  // namespace tallyhop::services
