// One page call as a command receives it: the call, where it came from, the scopes that
// authorization resolved for it, and the responder that answers it once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "ipc/bridge_call.h"
#include "ipc/responder.h"

namespace tallyhop::ipc {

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
            auto entry = TRY(Entry::from_json(value));
            return Erased(std::make_shared<const Entry>(std::move(entry)));
        };
    }
    template <typename Entry>
    static Result<ScopeLists<Entry>> typed(Result<ErasedLists> erased) {
        const ErasedLists entries = TRY(std::move(erased));
        ScopeLists<Entry> lists;
        for (const auto& e : entries.allow) {
            lists.allow.push_back(std::static_pointer_cast<const Entry>(e));
        }
        for (const auto& e : entries.deny) {
            lists.deny.push_back(std::static_pointer_cast<const Entry>(e));
        }
        return lists;
    }
};

// One admitted (or exempt) call as a service's command handler receives it.
struct Invocation {
    std::string command;  // the bare command name, "open_url"
    BridgeCall call;
    std::string webview_label;
    std::string window_label;
    std::shared_ptr<const CallScopes> scopes;  // never null
    Responder respond;                         // answers the call exactly once
};

}  // namespace tallyhop::ipc
