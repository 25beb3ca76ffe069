// A page service: a named set of commands that the page calls as "plugin:<name>|<command>",
// plus an optional page script injected at document start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "ipc/invocation.h"

namespace tallyhop::services {

class ServiceContext;

class Service {
public:
    virtual ~Service() = default;

    virtual std::string_view name() const = 0;
    // Script run at document start in the top frame of every page; empty for none.
    virtual std::string page_script() const { return {}; }
    // Called once while the application is built, before any page loads.
    virtual Result<void> setup(ServiceContext&) { return {}; }
    // Takes the call if the service knows the command, and returns false otherwise (the caller then
    // answers "Command {} not found"). Runs under the service-registry lock: it must not block and
    // must not look services up again; real work is posted to the task runner.
    virtual bool handle(ipc::Invocation& invocation) = 0;
    // The application is exiting: release what the service holds. Main thread, under the
    // service-registry lock.
    virtual void on_exit() {}
};

}  // namespace tallyhop::services
