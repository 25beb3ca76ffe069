// The page bridge as the application wires it: the "ipc" scheme and message handler of every web
// view are bound straight to the transports, which check the invoke key and hand the call, with
// the labels the platform reported, to the dispatcher (authorization, then the service that takes
// the command). Nothing of the application runs on a call's way.
#pragma once

#include <functional>
#include <string_view>

#include "bridge/message_transport.h"
#include "bridge/request_transport.h"
#include "config/command_authorization.h"
#include "platform/platform.h"
#include "services/call_dispatcher.h"

namespace tallyhop::app {

class Application;

class PageBridge {
public:
    // Reads the configuration's grants and the registered services of `app`, which must outlive
    // the bridge.
    explicit PageBridge(Application& app);
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // The web view hooks, bound to this bridge's transports.
    std::function<void(const platform::PageCaller&, platform::SchemeRequest,
                       platform::SchemeResponder)>
    request_hook();
    std::function<void(const platform::PageCaller&, std::string_view frame_url,
                       std::string_view text)>
    message_hook();

private:
    config::CommandAuthorization m_authorization;
    services::CallDispatcher m_dispatcher;
    bridge::RequestTransport m_request_transport;
    bridge::MessageTransport m_message_transport;
};

}  // namespace tallyhop::app
