// shell-probe message: one text fed to the "ipc" script message handler.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/message_transport.h"
#include "bridge_probe.h"
#include "probe.h"

namespace tallyhop::probe {
namespace {

int message(const Arguments& arguments) {
    // The three arguments have a fixed order: the text, the word --frame, then the URL.
    if (arguments.size() != 3 || arguments[1] != "--frame") {
        std::fputs("usage: shell-probe message TEXT --frame URL\n", stderr);
        return 2;
    }
    BridgeProbe probe;
    std::optional<std::string> script;
    bridge::MessageTransport transport(probe.key_check());
    // A shared int takes the place of a web view; this local keeps it alive until the function
    // ends.
    auto webview = std::make_shared<int>();
    // The callback stores the script in the local variable, which is read right after handle
    // returns. Only a script delivered during that call is reported; otherwise the message counts
    // as dropped.
    platform::PageCaller caller{"main", "main", [&](std::string text) { script = std::move(text); },
                                webview};
    transport.handle(caller, arguments[2], probe.fill(std::string(arguments[0])));

    nlohmann::ordered_json out;
    if (script) {
        out["script"] = *script;
    } else {
        out["dropped"] = true;
    }
    // dump throws on invalid UTF-8 by default; the replace handler writes U+FFFD instead, so odd
    // input bytes still give output.
    std::puts(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
}

const Subcommand subcommand{"message", "TEXT --frame URL", message};

}  // namespace
}  // namespace tallyhop::probe
