// The record that collects the shell before the application exists: the invoke key and the bridge
// scripts built from it, the registered services, the set-up step and the run callback.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/lifecycle_event.h"
#include "base/result.h"
#include "bridge/invoke_key.h"
#include "bridge/page_scripts.h"
#include "services/service.h"

namespace tallyhop {
class Application;
}

namespace tallyhop::app {

// Runs once, when the event loop reports ready.
using SetupStep = std::function<Result<void>(Application&)>;
// Sees every life-cycle event; the shell's own callback ignores them all.
using RunCallback = std::function<void(Application&, const LifecycleEvent&)>;

class ShellBuilder {
public:
    // Generates the invoke key from operating-system entropy; the error is the system's.
    static Result<ShellBuilder> create();
    explicit ShellBuilder(bridge::InvokeKey key);

    const bridge::InvokeKey& invoke_key() const { return m_invoke_key; }
    const bridge::PageScripts& page_scripts() const { return m_page_scripts; }

    // Replaces a service registered under the same name, and appends.
    void register_service(std::unique_ptr<services::Service> service);
    const std::vector<std::unique_ptr<services::Service>>& services() const { return m_services; }
    std::vector<std::unique_ptr<services::Service>> take_services();

    void install_setup_step(SetupStep step) { m_setup_step = std::move(step); }
    SetupStep take_setup_step();

    const RunCallback& run_callback() const { return m_run_callback; }

private:
    bridge::InvokeKey m_invoke_key;
    bridge::PageScripts m_page_scripts;
    std::vector<std::unique_ptr<services::Service>> m_services;
    SetupStep m_setup_step;
    RunCallback m_run_callback;
};

}  // namespace tallyhop::app
