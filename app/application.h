// The running application: the configuration context, the platform, the open windows and the
// shell's services, as start-up assembled them. Every service receives it at set-up.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include "platform/platform.h"

namespace tallyhop {
class TaskRunner;
namespace config {
class ShellConfig;
}
namespace app {
class WindowRegistry;
}
namespace bridge {
class EventBus;
class PendingChannelData;
class InvokeKey;
}  // namespace bridge
namespace services {
class ServiceRegistry;
class ResourceTable;
}  // namespace services

class Application {
public:
    struct Parts;  // defined in application.cpp's world; owns everything below
    explicit Application(std::unique_ptr<Parts> parts);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const config::ShellConfig& config() const;
    platform::Platform& platform();
    app::WindowRegistry& windows();
    TaskRunner& tasks();
    bridge::EventBus& events();
    bridge::PendingChannelData& pending_channel_data();
    services::ServiceRegistry& services();
    services::ResourceTable& resources();

    // Runs `task` on the main thread and waits for its result. On the main thread it runs at once.
    template <typename Task>
    auto run_on_main(Task task) -> std::invoke_result_t<Task> {
        if (platform().is_main_thread()) {
            return task();
        }
        using Value = std::invoke_result_t<Task>;
        auto promise = std::make_shared<std::promise<Value>>();
        auto future = promise->get_future();
        platform().post_to_main([promise, task = std::move(task)]() mutable {
            if constexpr (std::is_void_v<Value>) {
                task();
                promise->set_value();
            } else {
                promise->set_value(task());
            }
        });
        return future.get();
    }

private:
    std::unique_ptr<Parts> m_parts;
};

}  // namespace tallyhop
