// What the application owns. Only start-up and tests build it; everyone else goes through the
// accessors of Application.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/menu_registry.h"
#include "app/run_cycle.h"
#include "app/window_registry.h"
#include "base/task_runner.h"
#include "bridge/event_bus.h"
#include "bridge/invoke_key.h"
#include "bridge/message_transport.h"
#include "bridge/page_scripts.h"
#include "bridge/pending_channel_data.h"
#include "bridge/request_transport.h"
#include "config/command_authorization.h"
#include "config/shell_config.h"
#include "services/resource_table.h"
#include "services/service.h"
#include "services/service_registry.h"

namespace tallyhop {

struct Application::Parts {
    Parts(config::ShellConfig config_context, std::unique_ptr<platform::Platform> event_loop,
          bridge::InvokeKey key)
        : config(std::move(config_context)),
          platform(std::move(event_loop)),
          invoke_key(std::move(key)),
          page_scripts(invoke_key) {}

    config::ShellConfig config;
    std::unique_ptr<platform::Platform> platform;
    bridge::InvokeKey invoke_key;
    bridge::PageScripts page_scripts;
    app::WindowRegistry windows;
    app::MenuRegistry menus;
    bridge::PendingChannelData pending_channel_data;
    services::ResourceTable resources;
    std::unique_ptr<bridge::EventBus> events;
    services::ServiceRegistry services;
    // The page bridge: both transports check the key and hand calls to authorization.
    std::unique_ptr<config::CommandAuthorization> authorization;
    std::unique_ptr<bridge::RequestTransport> request_transport;
    std::unique_ptr<bridge::MessageTransport> message_transport;
    std::unique_ptr<app::RunCycle> run_cycle;
    std::thread::id main_thread;
    // Last, so that it is destroyed first: its workers may still use everything above.
    TaskRunner tasks;
};

}  // namespace tallyhop
