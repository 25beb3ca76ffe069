// Fuzzes channel arguments: the input (expanded, see fuzz_support.h) is a message text read by the
// message handler's reader; its "onEvent" argument is read as a channel, and its payload is sent
// on that channel (inline or parked, by size) and the channel ended, on a thread with the shell's
// stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/channel_argument.h"
#include "bridge/message_transport.h"
#include "bridge/pending_channel_data.h"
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
        bridge::PendingChannelData pending;
        {
            auto channel = bridge::channel_argument(
                invocation, "onEvent", [](std::string script) { (void)script; }, pending);
            if (!channel) {
                return;
            }
            if (auto body = invocation.call.arguments.value()) {
                channel->send(**body);
                channel->send_json_text(ipc::json_text(**body));
            }
            channel->send_bytes(ipc::Bytes(text.begin(), text.end()));
        }
        for (std::uint32_t id = 0; pending.size() > 0 && id < 4; ++id) {
            (void)pending.take(id);
        }
    });
    return 0;
}
