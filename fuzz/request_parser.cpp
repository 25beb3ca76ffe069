// Fuzzes the "ipc" request parser: the input is split into method, URL, header lines and body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/request_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto take_line = [&input] {
        auto end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        return line;
    };
    tallyhop::platform::SchemeRequest request;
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
    auto call = tallyhop::bridge::parse_request(request);
    if (call) {
        (void)tallyhop::bridge::response_for(tallyhop::bridge::CallResult::json(call->command));
    }
    return 0;
}
