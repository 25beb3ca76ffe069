// shell-probe authorize: what command authorization does with one call under the shipped data.
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge_probe.h"
#include "ipc/respond.h"
#include "probe.h"

namespace tallyhop::probe {
namespace {

// Stands in for a service so that an admitted call shows where it would go.
class DispatchWitness : public services::Service {
public:
    // out is borrowed and is written only from handle(), so it has to be valid for as long as
    // calls can be dispatched.
    DispatchWitness(std::string name, nlohmann::ordered_json* out) : m_name(name), m_out(out) {}
    std::string_view name() const override { return m_name; }
    // Records the call and does nothing else: no real service runs and no reply is sent from here.
    // "dispatch" in the output therefore means that the call was let through to this service.
    bool handle(ipc::Invocation& invocation) override {
        (*m_out)["outcome"] = "dispatch";
        (*m_out)["service"] = m_name;
        (*m_out)["command"] = invocation.command;
        return true;
    }

private:
    std::string m_name;
    nlohmann::ordered_json* m_out;
};

// Returns 2 for bad arguments and 0 once a call has been dispatched, even if that call was
// refused. The verdict is in the "outcome" member of the printed JSON, not in the exit code.
int authorize(const Arguments& arguments) {
    std::optional<std::string> origin;
    std::optional<std::string> command;
    std::string webview = "main";
    std::string window = "main";
    // Reads flag and value pairs and stops before a flag without a value. With five arguments it
    // handles two pairs and leaves the fifth, which the odd count check after the loop then
    // rejects. A repeated flag keeps its last value.
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        std::string value(arguments[i + 1]);
        if (arguments[i] == "--origin") {
            origin = value;
        } else if (arguments[i] == "--command") {
            command = value;
        } else if (arguments[i] == "--webview") {
            webview = value;
        } else if (arguments[i] == "--window") {
            window = value;
        } else {
            return 2;
        }
    }
    if (!origin || !command || arguments.size() % 2 != 0) {
        std::fputs("usage: shell-probe authorize --origin URL --command NAME\n", stderr);
        return 2;
    }
    auto origin_url = url::parse(*origin);
    if (!origin_url) {
        std::fputs("the origin is not a valid URL\n", stderr);
        return 2;
    }
    BridgeProbe probe;
    nlohmann::ordered_json out;
    // ordered_json prints members in the order they were inserted, so setting the origin before
    // dispatch puts it first, ahead of the outcome.
    out["origin"] = probe.authorization.is_local(*origin_url) ? "local" : "remote";
    // Witnesses have to be registered before the dispatch below. A name missing from this list
    // gets none, so a new service must be added here for its calls to be reported as dispatched.
    for (std::string_view name :
         {"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
          "core:resources", "core:webview", "core:window", "opener"}) {
        probe.services.register_service(std::make_unique<DispatchWitness>(std::string(name), &out));
    }
    ipc::BridgeCall call;
    call.command = *command;
    call.origin = *origin_url;
    call.arguments = ipc::CallArguments::from_value(nlohmann::json::object());
    // The responder captures out by reference, and out is printed straight after this call, so a
    // reply has to arrive before dispatch() returns to be shown.
    probe.dispatcher.dispatch(std::move(call), webview, window,
                              ipc::Responder([&](ipc::CallResult result) {
                                  if (result.is_error()) {
                                      out["outcome"] = "error";
                                      out["message"] = result.error_value();
                                  } else {
                                      out["outcome"] = "ok";
                                      out["value"] = result.json_text();
                                  }
                              }));
    // Compact output with non-ASCII text left as it is. The replace handler matters because the
    // command name comes from the command line: ill-formed UTF-8 prints as U+FFFD, where the
    // default handler would throw.
    std::puts(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
}

const Subcommand subcommand{
    "authorize", "--origin URL --command NAME [--webview LABEL] [--window LABEL]", authorize};

}  // namespace
}  // namespace tallyhop::probe
