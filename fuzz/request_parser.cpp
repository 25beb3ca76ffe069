// Fuzzes the "ipc" scheme handler the way the web view calls it: the input (expanded, see
// fuzz_support.h) is split into URL, header lines and body, and the POST goes through the handler
// on a thread with the shell's stack; a call that passes the key check is answered at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/request_transport.h"
#include "fuzz_support.h"
#include "ipc/respond.h"

namespace {

using namespace tallyhop;

const bridge::InvokeKey& key() {
    static const bridge::InvokeKey key = bridge::InvokeKey::from_text("0123456789abcdefghij");
    return key;
}

platform::SchemeRequest request_from(std::string_view input) {
    auto take_line = [&input] {
        auto end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        return line;
    };
    platform::SchemeRequest request;
    request.method = "POST";
    request.url = std::string(take_line());
    for (std::string_view line = take_line(); !line.empty(); line = take_line()) {
        auto colon = line.find(':');
        request.headers.push_back(
            {std::string(line.substr(0, colon)), colon == std::string_view::npos
                                                     ? std::string()
                                                     : std::string(line.substr(colon + 1))});
    }
    request.body = std::string(input);
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input = fuzz::expand({reinterpret_cast<const char*>(data), size});
    fuzz::on_shell_stack([&] {
        auto request = request_from(input);
        bridge::RequestTransport transport(bridge::KeyCheck(
            key(), [](ipc::BridgeCall call, std::string, std::string, ipc::Responder respond) {
                ipc::BridgeCall kept = call;
                // JSON arguments kept as checked text read without error.
                if (!kept.arguments.is_bytes()) {
                    auto value = kept.arguments.value();
                    if (!value)
                        std::abort();
                    respond(ipc::CallResult::error(**value));
                    return;
                }
                respond(ipc::CallResult::error_message(kept.command));
            }));
        auto webview = std::make_shared<int>();
        transport.handle(platform::PageCaller{"main", "main", [](std::string) {}, webview}, request,
                         [](platform::SchemeResponse response) { (void)response; });
    });
    return 0;
}
