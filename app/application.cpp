#include "app/application.h"

#include "app/application_parts.h"

namespace tallyhop {

Application::Application(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

Application::~Application() {
    // Workers finish before the services and tables they use go away.
    if (m_parts) {
        m_parts->tasks.shutdown();
    }
}

const config::ShellConfig& Application::config() const {
    return m_parts->config;
}
platform::Platform& Application::platform() {
    return *m_parts->platform;
}
app::WindowRegistry& Application::windows() {
    return m_parts->windows;
}
app::MenuRegistry& Application::menus() {
    return m_parts->menus;
}
app::RunCycle& Application::run_cycle() {
    return *m_parts->run_cycle;
}
TaskRunner& Application::tasks() {
    return m_parts->tasks;
}
bridge::EventBus& Application::events() {
    return *m_parts->events;
}
bridge::PendingChannelData& Application::pending_channel_data() {
    return m_parts->pending_channel_data;
}
services::ResourceTable& Application::resources() {
    return m_parts->resources;
}
const bridge::InvokeKey& Application::invoke_key() const {
    return m_parts->invoke_key;
}
const bridge::PageScripts& Application::page_scripts() const {
    return m_parts->page_scripts;
}
services::ServiceRegistry& Application::services() {
    return m_parts->services;
}

void Application::handle_ipc_request(std::string_view webview_label,
                                     platform::SchemeRequest request,
                                     platform::SchemeResponder respond) {
    if (m_parts->request_transport) {
        m_parts->request_transport->handle(webview_label, request, std::move(respond));
    }
}

void Application::handle_ipc_message(std::string_view webview_label, std::string_view frame_url,
                                     std::string_view text) {
    if (m_parts->message_transport) {
        m_parts->message_transport->handle(webview_label, frame_url, text);
    }
}

void Application::record_main_thread() {
    m_parts->main_thread = std::this_thread::get_id();
}
std::thread::id Application::main_thread() const {
    return m_parts->main_thread;
}

}  // namespace tallyhop
