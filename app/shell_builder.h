// The record that collects the shell before the application exists: the invoke key, the
// registered services and the set-up step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/lifecycle_event.h"
#include "base/result.h"
#include "bridge/invoke_key.h"
#include "services/service.h"

namespace tallyhop::app {

class Application;

// Runs once, when the event loop reports ready.
using SetupStep = std::function<Result<void>(Application&)>;

class ShellBuilder {
public:
    // Generates the invoke key from operating-system entropy; the error is the system's.
    static Result<ShellBuilder> create();
    explicit ShellBuilder(bridge::InvokeKey key);

    const bridge::InvokeKey& invoke_key() const { return m_invoke_key; }

    // Replaces a service registered under the same name, and appends.
    void register_service(std::unique_ptr<services::Service> service);
    const std::vector<std::unique_ptr<services::Service>>& services() const { return m_services; }
    std::vector<std::unique_ptr<services::Service>> take_services();

    void install_setup_step(SetupStep step) { m_setup_step = std::move(step); }
    SetupStep take_setup_step();

private:
    bridge::InvokeKey m_invoke_key;
    std::vector<std::unique_ptr<services::Service>> m_services;
    SetupStep m_setup_step;
};

}  // namespace tallyhop::app
