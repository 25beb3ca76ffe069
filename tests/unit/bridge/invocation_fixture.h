// Builds Invocations for bridge tests and records what they answer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_call.h"
#include "services/service.h"

namespace tallyhop::test {

// Both lookups succeed with default-constructed lists and ignore the type and the converter, so a
// command that asks for its scopes gets a result, not an error.
class NoScopes : public services::CallScopes {
protected:
    Result<ErasedLists> command_scope_erased(std::type_index, const Convert&) const override {
        return ErasedLists{};
    }
    Result<ErasedLists> plugin_scope_erased(std::type_index, const Convert&) const override {
        return ErasedLists{};
    }
};

struct RecordedInvocation {
    services::Invocation invocation;
    // Shared with the responder, so an answer that arrives after this struct was moved or copied
    // is still recorded here.
    std::shared_ptr<std::vector<bridge::CallResult>> answers =
        std::make_shared<std::vector<bridge::CallResult>>();
};

inline RecordedInvocation make_invocation(std::string command, bridge::CallBody body) {
    RecordedInvocation recorded;
    recorded.invocation.command = std::move(command);
    recorded.invocation.call.body = std::move(body);
    recorded.invocation.scopes = std::make_shared<NoScopes>();
    // The lambda captures this pointer and not `recorded`, which is a local and would leave a
    // dangling reference after the return.
    auto answers = recorded.answers;
    recorded.invocation.respond =
        bridge::Responder([answers](bridge::CallResult r) { answers->push_back(std::move(r)); });
    return recorded;
}

}  // namespace tallyhop::test
