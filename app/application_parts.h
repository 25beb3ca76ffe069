// What the application owns. Only start-up and tests build it; everyone else goes through the
// accessors of Application.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/menu_registry.h"
#include "app/page_bridge.h"
#include "app/run_cycle.h"
#include "app/window_registry.h"
#include "base/main_thread_calls.h"
#include "base/task_runner.h"
#include "bridge/event_bus.h"
#include "bridge/invoke_key.h"
#include "bridge/page_scripts.h"
#include "bridge/pending_channel_data.h"
#include "config/shell_config.h"
#include "services/resource_table.h"
#include "services/service.h"
#include "services/service_registry.h"

namespace tallyhop::app {

struct Application::Parts {
    Parts(config::ShellConfig config_context, std::unique_ptr<platform::Platform> event_loop,
          bridge::InvokeKey key)
        : config(std::move(config_context)),
          platform(std::move(event_loop)),
          invoke_key(std::move(key)),
          page_scripts(invoke_key),
          main_thread_calls(
              [this](std::function<void()> task) { platform->post_to_main(std::move(task)); }) {}

    config::ShellConfig config;
    std::unique_ptr<platform::Platform> platform;
    bridge::InvokeKey invoke_key;
    bridge::PageScripts page_scripts;
    WindowRegistry windows;
    MenuRegistry menus;
    bridge::PendingChannelData pending_channel_data;
    services::ResourceTable resources;
    std::unique_ptr<bridge::EventBus> events;
    services::ServiceRegistry services;
    // Both transports, the key check, authorization and dispatch; connected last at start-up.
    std::unique_ptr<PageBridge> page_bridge;
    std::unique_ptr<RunCycle> run_cycle;
    std::thread::id main_thread;
    MainThreadCalls main_thread_calls;
    // Last, so that it is destroyed first: its workers may still use everything above.
    TaskRunner tasks;
};

}  // namespace tallyhop::app
