// Builds Invocations for bridge tests and records what they answer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ipc/bridge_call.h"
#include "ipc/invocation.h"

namespace tallyhop::test {

// Scopes for a call that has none: both lookups succeed with empty lists, whatever type is asked
// for, so code that reads scopes sees no entries rather than an error.
class NoScopes : public ipc::CallScopes {
protected:
    Result<ErasedLists> command_scope_erased(std::type_index, const Convert&) const override {
        return ErasedLists{};
    }
    Result<ErasedLists> plugin_scope_erased(std::type_index, const Convert&) const override {
        return ErasedLists{};
    }
};

struct RecordedInvocation {
    ipc::Invocation invocation;
    // Shared with the responder's callback, so answers still arrive here after the struct is
    // returned or moved.
    std::shared_ptr<std::vector<ipc::CallResult>> answers =
        std::make_shared<std::vector<ipc::CallResult>>();
};

inline RecordedInvocation make_invocation(std::string command, ipc::CallArguments arguments) {
    RecordedInvocation recorded;
    recorded.invocation.command = std::move(command);
    recorded.invocation.call.arguments = std::move(arguments);
    recorded.invocation.scopes = std::make_shared<NoScopes>();
    // The callback captures this copy of the pointer, not recorded, which is a local and would
    // dangle after the return.
    auto answers = recorded.answers;
    recorded.invocation.respond =
        ipc::Responder([answers](ipc::CallResult r) { answers->push_back(std::move(r)); });
    return recorded;
}

// Wraps a JSON value so that tests can pass a literal object.
inline RecordedInvocation make_invocation(std::string command, nlohmann::json arguments) {
    return make_invocation(std::move(command),
                           ipc::CallArguments::from_value(std::move(arguments)));
}

}  // namespace tallyhop::test
