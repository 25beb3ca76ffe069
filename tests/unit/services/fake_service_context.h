// What a service reaches of the running shell, without the application: the shipped
// configuration, the fake platform with its loop on a thread of its own (so that work a service
// hands to the main thread completes while the test waits for it), and no windows.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "base/main_thread_calls.h"
#include "base/task_runner.h"
#include "bridge/event_bus.h"
#include "bridge/pending_channel_data.h"
#include "config/shell_config.h"
#include "platform/fake/fake_platform.h"
#include "services/resource_table.h"
#include "services/service_context.h"

namespace tallyhop::services::test {

class FakeServiceContext : public ServiceContext {
public:
    FakeServiceContext()
        : m_config(config::build_shell_config(config::EmbeddedFiles{}).value()),
          m_events([] { return std::vector<platform::PageCaller>{}; }),
          m_main_calls(
              [this](std::function<void()> task) { m_platform.post_to_main(std::move(task)); }) {
        std::promise<void> started;
        m_platform.post_to_main([&started] { started.set_value(); });
        m_loop = std::thread([this] { m_platform.run({}); });
        started.get_future().wait();
    }
    ~FakeServiceContext() override {
        m_platform.post_to_main([this] { m_platform.exit(0); });
        m_loop.join();
        m_main_calls.close();
    }

    const config::ShellConfig& config() const override { return m_config; }
    TaskRunner& tasks() override { return m_tasks; }
    bridge::EventBus& events() override { return m_events; }
    bridge::PendingChannelData& pending_channel_data() override { return m_pending; }
    ResourceTable& resources() override { return m_resources; }
    platform::fake::FakePlatform& platform() override { return m_platform; }
    platform::Window* find_window(std::string_view) override { return nullptr; }
    std::vector<platform::Window*> open_windows() override { return {}; }
    Result<void> install_application_menu(platform::ApplicationMenu menu) override {
        return m_platform.install_menu(menu);
    }

protected:
    bool run_and_wait_on_main(const std::function<void()>& task) override {
        if (m_platform.is_main_thread()) {
            task();
            return true;
        }
        return m_main_calls.run_and_wait(task);
    }

private:
    config::ShellConfig m_config;
    platform::fake::FakePlatform m_platform;
    bridge::EventBus m_events;
    bridge::PendingChannelData m_pending;
    ResourceTable m_resources;
    MainThreadCalls m_main_calls;
    std::thread m_loop;
    // Last, so that it is destroyed first: its workers may still use everything above.
    TaskRunner m_tasks;
};

}  // namespace tallyhop::services::test
