// The running application: the configuration context, the platform, the open windows and the
// shell's services, as start-up assembled them. Every service receives it at set-up.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/platform.h"

namespace tallyhop {
class TaskRunner;
namespace config {
class ShellConfig;
}
namespace app {
class WindowRegistry;
class MenuRegistry;
class RunCycle;
}  // namespace app
namespace bridge {
class EventBus;
class PendingChannelData;
class InvokeKey;
class PageScripts;
}  // namespace bridge
namespace services {
class Service;
class ServiceRegistry;
class ResourceTable;
}  // namespace services

class Application {
public:
    struct Parts;  // defined in app/application_parts.h; owns everything below
    explicit Application(std::unique_ptr<Parts> parts);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const config::ShellConfig& config() const;
    platform::Platform& platform();
    app::WindowRegistry& windows();
    app::MenuRegistry& menus();
    app::RunCycle& run_cycle();
    TaskRunner& tasks();
    bridge::EventBus& events();
    bridge::PendingChannelData& pending_channel_data();
    services::ServiceRegistry& services();
    services::ResourceTable& resources();
    const bridge::InvokeKey& invoke_key() const;
    const bridge::PageScripts& page_scripts() const;
    // The page bridge's entry points, for the web view hooks.
    void handle_ipc_request(std::string_view webview_label, platform::SchemeRequest request,
                            platform::SchemeResponder respond);
    void handle_ipc_message(std::string_view webview_label, std::string_view frame_url,
                            std::string_view text);

    // Records the calling thread as the main thread (start-up does so just before the loop runs).
    void record_main_thread();
    std::thread::id main_thread() const;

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

    Parts& parts() { return *m_parts; }

private:
    std::unique_ptr<Parts> m_parts;
};

}  // namespace tallyhop
