// Building invocations for service tests: a call with a JSON body, scope entries given as JSON,
// and a responder that records the single answer.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/service.h"

namespace tallyhop::services::test {

// Scope entries as JSON, converted on request like authorization does.
class JsonScopes : public ipc::CallScopes {
public:
    nlohmann::json command_allow = nlohmann::json::array();
    nlohmann::json command_deny = nlohmann::json::array();
    nlohmann::json plugin_allow = nlohmann::json::array();
    nlohmann::json plugin_deny = nlohmann::json::array();

protected:
    Result<ErasedLists> command_scope_erased(std::type_index,
                                             const Convert& convert) const override {
        return convert_all(command_allow, command_deny, convert);
    }
    Result<ErasedLists> plugin_scope_erased(std::type_index,
                                            const Convert& convert) const override {
        return convert_all(plugin_allow, plugin_deny, convert);
    }

private:
    static Result<ErasedLists> convert_all(const nlohmann::json& allow, const nlohmann::json& deny,
                                           const Convert& convert) {
        ErasedLists lists;
        for (const auto& entry : allow) {
            auto converted = TRY(convert(entry));
            lists.allow.push_back(converted);
        }
        for (const auto& entry : deny) {
            auto converted = TRY(convert(entry));
            lists.deny.push_back(converted);
        }
        return lists;
    }
};

struct Answer {
    bool error = false;
    std::string json;  // the success JSON text, or the error value's JSON text
    nlohmann::json value() const { return nlohmann::json::parse(json); }
};

// One call and its recorded answer.
struct TestCall {
    ipc::Invocation invocation;
    std::shared_ptr<std::promise<Answer>> promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();

    TestCall(std::string service, std::string command, nlohmann::json body,
             std::shared_ptr<const ipc::CallScopes> scopes = std::make_shared<JsonScopes>(),
             std::string webview = "main") {
        invocation.command = command;
        invocation.call.command = "plugin:" + service + "|" + command;
        invocation.call.arguments = ipc::CallArguments::from_value(std::move(body));
        invocation.webview_label = webview;
        invocation.window_label = webview;
        invocation.scopes = std::move(scopes);
        auto p = promise;
        invocation.respond = ipc::Responder([p](ipc::CallResult result) {
            if (result.is_error()) {
                p->set_value({true, result.error_value().dump()});
            } else if (result.kind() == ipc::CallResult::Kind::success_json) {
                p->set_value({false, result.json_text()});
            } else {
                p->set_value({false, "\"<bytes>\""});
            }
        });
    }

    // Hands the call to the service and waits for its answer; a service that does not know the
    // command answers like authorization does.
    Answer run(Service& service) {
        if (!service.handle(invocation)) {
            return {true, nlohmann::json("Command " + invocation.command + " not found").dump()};
        }
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            return {true, "\"<no answer>\""};
        }
        return future.get();
    }
};

}  // namespace tallyhop::services::test
