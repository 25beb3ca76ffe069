/*
 * Builds the chain that a page's call runs through and hands out its two entry points, one for
 * each transport. Both transports end in the same dispatcher, so a call meets the same permissions
 * whichever way it came.
 */
#include "app/page_bridge.h"

#include <cassert>
#include <functional>

#include "app/application.h"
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

// Members are initialized in the order the header declares them, and each uses an earlier one: the
// dispatcher is given m_authorization, and both transports' callbacks hold the address of
// m_dispatcher. Keep that order when adding members.
PageBridge::PageBridge(Application& app)
    : m_authorization(app.config().permissions(), application_url(app.config())),
      m_dispatcher(m_authorization, app.services()),
      m_request_transport(bridge::KeyCheck(
          app.invoke_key(), std::bind_front(&services::CallDispatcher::dispatch, &m_dispatcher))),
      m_message_transport(bridge::KeyCheck(
          app.invoke_key(), std::bind_front(&services::CallDispatcher::dispatch, &m_dispatcher))) {}

std::function<void(const platform::PageCaller&, platform::SchemeRequest, platform::SchemeResponder)>
PageBridge::request_hook() {
    // The overload that moves the request's body into the call.
    using Handle = void (bridge::RequestTransport::*)(
        const platform::PageCaller&, platform::SchemeRequest&&, platform::SchemeResponder) const;
    // The cast picks one overload, since bind_front cannot choose from an overloaded name. The
    // hook holds a bare pointer to the transport, so it must not be called once the bridge is
    // gone.
    return std::bind_front(static_cast<Handle>(&bridge::RequestTransport::handle),
                           &m_request_transport);
}

std::function<void(const platform::PageCaller&, std::string_view, std::string_view)>
PageBridge::message_hook() {
    return std::bind_front(&bridge::MessageTransport::handle, &m_message_transport);
}

}  // namespace tallyhop::app
