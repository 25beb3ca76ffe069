// The page bridge as the application wires it: the "ipc" scheme and message handler of every web
// view lead here; both transports check the invoke key and hand the call to route(), which adds
// the calling window's label and gives the call to the dispatcher (authorization, then the
// service that takes the command).
#pragma once

#include <string>
#include <string_view>

#include "bridge/message_transport.h"
#include "bridge/request_transport.h"
#include "config/command_authorization.h"
#include "ipc/bridge_call.h"
#include "ipc/responder.h"
#include "platform/platform.h"
#include "services/call_dispatcher.h"

namespace tallyhop {
class Application;
}

namespace tallyhop::app {

class PageBridge {
public:
    // Reads the configuration's grants and the registered services of `app`, which must outlive
    // the bridge.
    explicit PageBridge(Application& app);
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // The web view hooks.
    void handle_request(std::string_view webview_label, platform::SchemeRequest request,
                        platform::SchemeResponder respond);
    void handle_message(std::string_view webview_label, std::string_view frame_url,
                        std::string_view text);

private:
    // The key check's hand-off: the calling window's label, found on the main thread, then the
    // dispatcher. Any thread.
    void route(ipc::BridgeCall call, std::string_view webview_label, ipc::Responder respond);
    // Whether the web view with this label still exists, asked on the main thread.
    bool webview_exists(std::string_view webview_label);

    Application& m_app;
    config::CommandAuthorization m_authorization;
    services::CallDispatcher m_dispatcher;
    bridge::RequestTransport m_request_transport;
    bridge::MessageTransport m_message_transport;
};

}  // namespace tallyhop::app
