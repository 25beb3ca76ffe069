/*
 * Lends out the parts that start-up assembled, as references into one owned Parts object, so no
 * reference obtained here may outlive the Application. Work bound for the main thread goes through
 * run_and_wait_on_main, which runs it in place or queues it on main_thread_calls. Once loop_ended
 * or the destructor closes that queue, waiting callers fail instead of blocking.
 */
#include "app/application.h"

#include "app/application_parts.h"

namespace tallyhop::app {

Application::Application(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

Application::~Application() {
    // Workers finish before the services and tables they use go away; none may wait for the
    // main thread any more.
    if (m_parts) {
        // Closing comes first: a worker still blocked in run_on_main would wait for the main
        // thread, and shutdown would wait for that worker.
        m_parts->main_thread_calls.close();
        m_parts->tasks.shutdown();
    }
}

const config::ShellConfig& Application::config() const {
    return m_parts->config;
}
platform::Platform& Application::platform() {
    return *m_parts->platform;
}
WindowRegistry& Application::windows() {
    return m_parts->windows;
}
MenuRegistry& Application::menus() {
    return m_parts->menus;
}
RunCycle& Application::run_cycle() {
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
PageBridge& Application::page_bridge() {
    return *m_parts->page_bridge;
}

platform::Window* Application::find_window(std::string_view label) {
    return m_parts->windows.find(label);
}

std::vector<platform::Window*> Application::open_windows() {
    return m_parts->windows.windows();
}

Result<void> Application::install_application_menu(platform::ApplicationMenu menu) {
    // The app:: prefix is needed: inside the class, the member of the same name hides the free
    // function.
    return app::install_application_menu(platform(), m_parts->menus, std::move(menu));
}

std::vector<platform::PageCaller> Application::page_callers() {
    auto callers = run_on_main([this] { return m_parts->windows.page_callers(); });
    // A closed queue yields no result; that becomes an empty list, so callers simply see no web
    // views.
    return callers ? std::move(*callers) : std::vector<platform::PageCaller>{};
}

void Application::record_main_thread() {
    m_parts->main_thread = std::this_thread::get_id();
}
std::thread::id Application::main_thread() const {
    return m_parts->main_thread;
}

void Application::loop_ended() {
    m_parts->main_thread_calls.close();
}

bool Application::run_and_wait_on_main(const std::function<void()>& task) {
    // Queuing from the main thread and then waiting would block the very thread that has to run
    // the task.
    if (platform().is_main_thread()) {
        task();
        return true;
    }
    return m_parts->main_thread_calls.run_and_wait(task);
}

}  // namespace tallyhop::app
