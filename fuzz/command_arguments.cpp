// Fuzzes the reading of command arguments from a page's call: the input (expanded, see
// fuzz_support.h) is a message text read by the message handler's reader, and its payload is read
// as the core services read their arguments, on a thread with the shell's stack. Values that
// commands pass on (event payloads) are serialized as the event bus does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/event_name.h"
#include "bridge/event_target.h"
#include "bridge/message_transport.h"
#include "fuzz_support.h"
#include "ipc/arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tallyhop;
    std::string text = fuzz::expand({reinterpret_cast<const char*>(data), size});
    fuzz::on_shell_stack([&] {
        auto call = bridge::parse_message(text);
        if (!call) {
            return;
        }
        ipc::Invocation invocation;
        invocation.command = call->command;
        invocation.call = std::move(*call);
        invocation.respond = ipc::Responder([](ipc::CallResult) {});
        std::vector<std::string> errors;
        auto note = [&errors](const auto& result) {
            if (!result) {
                errors.push_back(result.error().message);
            }
        };
        note(ipc::required_string(invocation, "url"));
        note(ipc::optional_string(invocation, "with"));
        note(ipc::required<std::vector<std::string>>(invocation, "paths"));
        note(ipc::optional<bool>(invocation, "enabled"));
        note(ipc::optional<double>(invocation, "x"));
        note(ipc::required_u32(invocation, "handler"));
        note(ipc::optional_u32(invocation, "eventId"));
        note(ipc::required_typed<bridge::EventTarget>(invocation, "target"));
        if (auto event = ipc::required_string(invocation, "event")) {
            note(bridge::check_event_name(*event));
        }
        if (auto payload = ipc::optional<nlohmann::json>(invocation, "payload");
            payload && *payload) {
            (void)ipc::json_text(**payload);
        }
        if (auto body = invocation.call.arguments.value()) {
            nlohmann::json copy = **body;
            (void)(copy == **body);
        }
    });
    return 0;
}
