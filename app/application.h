// The running application: the configuration context, the platform, the open windows and the
// shell's services, as start-up assembled them. Services see it only as their ServiceContext.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "services/service_context.h"

namespace tallyhop::bridge {
class InvokeKey;
class PageScripts;
}  // namespace tallyhop::bridge
namespace tallyhop::services {
class ServiceRegistry;
}  // namespace tallyhop::services

namespace tallyhop::app {

class WindowRegistry;
class MenuRegistry;
class RunCycle;
class PageBridge;

class Application final : public services::ServiceContext {
public:
    struct Parts;  // defined in app/application_parts.h; owns everything below
    explicit Application(std::unique_ptr<Parts> parts);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // ServiceContext.
    const config::ShellConfig& config() const override;
    TaskRunner& tasks() override;
    bridge::EventBus& events() override;
    bridge::PendingChannelData& pending_channel_data() override;
    services::ResourceTable& resources() override;
    platform::Platform& platform() override;
    platform::Window* find_window(std::string_view label) override;
    std::vector<platform::Window*> open_windows() override;
    Result<void> install_application_menu(platform::ApplicationMenu menu) override;

    WindowRegistry& windows();
    MenuRegistry& menus();
    RunCycle& run_cycle();
    services::ServiceRegistry& services();
    PageBridge& page_bridge();
    const bridge::InvokeKey& invoke_key() const;
    const bridge::PageScripts& page_scripts() const;

    // The open web views with their evaluators, asked for on the main thread (the event bus's
    // lister); none once the loop has ended.
    std::vector<platform::PageCaller> page_callers();

    // Records the calling thread as the main thread (start-up does so just before the loop runs).
    void record_main_thread();
    std::thread::id main_thread() const;
    // The loop has ended: callers waiting in run_on_main, and later ones, get an error at once.
    void loop_ended();

    Parts& parts() { return *m_parts; }

private:
    bool run_and_wait_on_main(const std::function<void()>& task) override;

    std::unique_ptr<Parts> m_parts;
};

}  // namespace tallyhop::app
