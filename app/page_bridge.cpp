#include "app/page_bridge.h"

#include <cassert>
#include <functional>

#include "app/application.h"
#include "app/window_registry.h"
#include "bridge/invoke_key.h"
#include "config/shell_config.h"

namespace tallyhop::app {
namespace {

url::Url application_url(const config::ShellConfig& config) {
    if (const auto& address = config.front_end_address()) {
        return *address;
    }
    auto own = url::parse(config::own_content_address);
    assert(own.has_value());
    return *own;
}

}  // namespace

PageBridge::PageBridge(Application& app)
    : m_app(app),
      m_authorization(app.config().permissions(), application_url(app.config())),
      m_dispatcher(m_authorization, app.services()),
      m_request_transport(
          bridge::KeyCheck(app.invoke_key(), std::bind_front(&PageBridge::route, this)),
          std::bind_front(&PageBridge::webview_exists, this)),
      m_message_transport(
          bridge::KeyCheck(app.invoke_key(), std::bind_front(&PageBridge::route, this)),
          std::bind_front(&PageBridge::webview_exists, this),
          std::bind_front(&Application::evaluate_in_webview, &app)) {}

void PageBridge::handle_request(std::string_view webview_label, platform::SchemeRequest request,
                                platform::SchemeResponder respond) {
    m_request_transport.handle(webview_label, std::move(request), std::move(respond));
}

void PageBridge::handle_message(std::string_view webview_label, std::string_view frame_url,
                                std::string_view text) {
    m_message_transport.handle(webview_label, frame_url, text);
}

void PageBridge::route(ipc::BridgeCall call, std::string_view webview_label,
                       ipc::Responder respond) {
    std::string label(webview_label);
    auto window_label = m_app.run_on_main([this, &label] {
        platform::Window* window = m_app.windows().find(label);
        return window ? window->label() : label;
    });
    if (!window_label) {
        return;  // the loop has ended: no page is left to answer
    }
    m_dispatcher.dispatch(std::move(call), std::move(label), std::move(*window_label),
                          std::move(respond));
}

bool PageBridge::webview_exists(std::string_view webview_label) {
    auto exists = m_app.run_on_main(
        [this, webview_label] { return m_app.windows().find_webview(webview_label) != nullptr; });
    return exists && *exists;
}

}  // namespace tallyhop::app
