// Fuzzes the "ipc" message parser and the answer scripts built from what it reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/message_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto call = tallyhop::bridge::parse_message(text);
    if (call) {
        (void)tallyhop::bridge::answer_script(
            call->callback, call->error,
            tallyhop::bridge::CallResult::error_message(call->command));
    }
    return 0;
}
