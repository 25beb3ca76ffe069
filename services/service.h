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
#include "bridge/bridge_call.h"
#include "bridge/responder.h"

namespace tallyhop {
class Application;
}

namespace tallyhop::services {

// Scope entries converted to a command's own entry type. Entry provides
// `static Result<Entry> from_json(const nlohmann::json&)`.
template <typename Entry>
struct ScopeLists {
    std::vector<std::shared_ptr<const Entry>> allow;
    std::vector<std::shared_ptr<const Entry>> deny;
};

// The scope entries that authorization resolved for one call: the command scope of the admitted
// grants (converted once per scope reference and entry type, then cached) and the service's
// plugin-wide scope.
class CallScopes {
public:
    virtual ~CallScopes() = default;

    template <typename Entry>
    Result<ScopeLists<Entry>> command_scope() const {
        return typed<Entry>(command_scope_erased(typeid(Entry), converter<Entry>()));
    }
    template <typename Entry>
    Result<ScopeLists<Entry>> plugin_scope() const {
        return typed<Entry>(plugin_scope_erased(typeid(Entry), converter<Entry>()));
    }

protected:
    using Erased = std::shared_ptr<const void>;
    using Convert = std::function<Result<Erased>(const nlohmann::json&)>;
    struct ErasedLists {
        std::vector<Erased> allow;
        std::vector<Erased> deny;
    };
    virtual Result<ErasedLists> command_scope_erased(std::type_index type,
                                                     const Convert& convert) const = 0;
    virtual Result<ErasedLists> plugin_scope_erased(std::type_index type,
                                                    const Convert& convert) const = 0;

private:
    template <typename Entry>
    static Convert converter() {
        return [](const nlohmann::json& value) -> Result<Erased> {
            auto entry = Entry::from_json(value);
            if (!entry) {
                return entry.error();
            }
            return Erased(std::make_shared<const Entry>(std::move(entry).value()));
        };
    }
    template <typename Entry>
    static Result<ScopeLists<Entry>> typed(Result<ErasedLists> erased) {
        if (!erased) {
            return erased.error();
        }
        ScopeLists<Entry> lists;
        for (auto& e : erased->allow) {
            lists.allow.push_back(std::static_pointer_cast<const Entry>(e));
        }
        for (auto& e : erased->deny) {
            lists.deny.push_back(std::static_pointer_cast<const Entry>(e));
        }
        return lists;
    }
};

// One admitted (or exempt) call as a service's command handler receives it.
struct Invocation {
    std::string command;  // the bare command name, "open_url"
    bridge::BridgeCall call;
    std::string webview_label;
    std::string window_label;
    std::shared_ptr<const CallScopes> scopes;  // never null
    bridge::Responder respond;                 // answers the call exactly once
};

class Service {
public:
    virtual ~Service() = default;

    virtual std::string_view name() const = 0;
    // Script run at document start in the top frame of every page; empty for none.
    virtual std::string page_script() const { return {}; }
    // Called once while the application is built, before any page loads.
    virtual Result<void> setup(Application&) { return {}; }
    // Takes the call if the service knows the command, and returns false otherwise (the caller then
    // answers "Command {} not found"). Runs under the service-registry lock: it must not block and
    // must not look services up again; real work is posted to the task runner.
    virtual bool handle(Invocation& invocation) = 0;
    // The application is exiting: release what the service holds. Main thread, under the
    // service-registry lock.
    virtual void on_exit() {}
};

}  // namespace tallyhop::services
