// shell-probe request: one HTTP-style request fed to the "ipc" scheme handler.
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/request_transport.h"
#include "bridge_probe.h"
#include "probe.h"

namespace tallyhop::probe {
namespace {

int request(const Arguments& arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: shell-probe request FILE\n", stderr);
        return 2;
    }
    std::ifstream file{std::string(arguments[0])};
    std::stringstream text;
    text << file.rdbuf();
    // This catches a file that could not be opened. Reading through rdbuf() leaves the state of
    // file alone, so an empty file passes here and is left to the JSON parser.
    if (!file) {
        std::fputs("cannot read the request file\n", stderr);
        return 2;
    }
    BridgeProbe probe;
    platform::SchemeRequest request;
    // One handler covers malformed JSON, a top level that is no object, and fields of the wrong
    // type, such as a header whose value is a number: value() and get() throw for those.
    try {
        // Filling works on the raw text before it is parsed, so its result must still be valid
        // JSON.
        auto input = nlohmann::json::parse(probe.fill(text.str()));
        request.method = input.value("method", "POST");
        request.url = input.value("url", "");
        nlohmann::json headers = nlohmann::json::object();
        if (auto found = input.find("headers"); found != input.end()) {
            headers = *found;
        }
        for (const auto& [name, value] : headers.items()) {
            request.headers.push_back({name, value.get<std::string>()});
        }
        auto body = base64_decode(input.value("body_base64", ""));
        if (!body) {
            std::fputs("body_base64 is not base64\n", stderr);
            return 2;
        }
        request.body = std::move(*body);
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "bad request file: %s\n", e.what());
        return 2;
    }

    // Stays empty unless the transport calls back. It is inspected as soon as handle() returns, so
    // only an answer given during that call counts; otherwise the output is {"dropped":true}. The
    // callback writes to it by reference, so it is declared before the transport and outlives it.
    std::optional<platform::SchemeResponse> response;
    bridge::RequestTransport transport(probe.key_check());
    auto webview = std::make_shared<int>();
    transport.handle(platform::PageCaller{"main", "main", [](std::string) {}, webview}, request,
                     [&](platform::SchemeResponse r) { response = std::move(r); });

    nlohmann::ordered_json out;
    if (!response) {
        out["dropped"] = true;
    } else {
        out["status"] = response->status;
        nlohmann::ordered_json headers = nlohmann::ordered_json::object();
        for (const auto& header : response->headers) {
            std::string value(header.value.view());
            // The header's name is replaced by a fixed placeholder wherever it is a whole name or
            // a whole value; a longer value that merely contains it is printed unchanged.
            if (value == ipc::names::response_header) {
                value = "$ResponseHeader";
            }
            // The headers become keys of an object, so a later header of the same name replaces
            // the earlier one.
            headers[header.name == ipc::names::response_header ? "$ResponseHeader"
                                                               : std::string(header.name.view())] =
                value;
        }
        out["headers"] = headers;
        out["body"] = response->body;
    }
    // A body need not be valid UTF-8, and dump() would throw on it by default; with replace, bad
    // bytes come out as U+FFFD.
    std::puts(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
}

const Subcommand subcommand{"request", "FILE", request};

}  // namespace
}  // namespace tallyhop::probe
