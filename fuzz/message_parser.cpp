// Fuzzes the "ipc" message handler the way the web view calls it: the text (expanded, see
// fuzz_support.h) goes through the handler on a thread with the shell's stack; a call that passes
// the key check is answered at once, and the answer script is built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "bridge/message_transport.h"
#include "fuzz_support.h"
#include "ipc/respond.h"

namespace {

using namespace tallyhop;

const bridge::InvokeKey& key() {
    static const bridge::InvokeKey key = bridge::InvokeKey::from_text("0123456789abcdefghij");
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = fuzz::expand({reinterpret_cast<const char*>(data), size});
    fuzz::on_shell_stack([&] {
        bridge::MessageTransport transport(bridge::KeyCheck(
            key(), [](ipc::BridgeCall call, std::string, std::string, ipc::Responder respond) {
                // What authorization does with a call: its body is kept (and
                // dropped) and the call is refused by name.
                ipc::BridgeCall kept = call;
                respond(ipc::CallResult::error_message(kept.command));
            }));
        auto webview = std::make_shared<int>();
        transport.handle(platform::PageCaller{"main", "main", [](std::string) {}, webview},
                         "https://tallyhop.app/", text);
        auto call = bridge::parse_message(text);
        if (call) {
            // Whatever the short way read is what the full reader reads, and its checked
            // payload reads without error.
            if (auto usual = bridge::read_usual_message(text)) {
                auto full = bridge::read_whole_message(text);
                if (!full || full->command != usual->command || full->callback != usual->callback ||
                    full->error != usual->error || full->invoke_key != usual->invoke_key ||
                    !usual->arguments.value() || !full->arguments.value() ||
                    **usual->arguments.value() != **full->arguments.value())
                    std::abort();
            }
            auto value = call->arguments.value();
            if (!value)
                std::abort();
            (void)bridge::answer_script(call->callback, call->error,
                                        ipc::CallResult::json(ipc::json_text(**value)));
        }
    });
    return 0;
}
