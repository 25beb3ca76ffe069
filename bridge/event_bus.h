// The shell's publish-and-subscribe channel for named events: page listeners in ListenerTable,
// emissions filtered and delivered by evaluating DispatchScript in each web view, the close
// decision, and the shell's own window events.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "bridge/event_filter.h"
#include "bridge/listener_table.h"
#include "bridge/shell_events.h"
#include "platform/platform.h"

namespace tallyhop::bridge {

class EventBus {
public:
    // The application's web views at the moment of the call, each with the evaluator bound to
    // it. The bus hands its scripts to those evaluators on the emitting thread, into the queue
    // the page's answers go through, so that an event emitted before a call is answered reaches
    // the page before the answer.
    using WebviewLister = std::function<std::vector<platform::PageCaller>()>;
    // A listener on the shell's side: the event name and the payload's JSON text.
    using ShellListener = std::function<void(std::string_view event, const std::string& payload)>;

    explicit EventBus(WebviewLister list_webviews);

    ListenerTable& listeners() { return m_listeners; }
    const ListenerTable& listeners() const { return m_listeners; }
    // Evaluates a script in the web view with this label through its evaluator; an unknown
    // label is ignored.
    void evaluate(const std::string& webview_label, std::string script) const;

    // Emissions. The name must be valid; a payload that cannot be written as JSON (invalid UTF-8
    // in a text) fails before anything is delivered.
    Result<void> emit(std::string_view event, const nlohmann::json& payload);
    Result<void> emit_to(const EventTarget& target, std::string_view event,
                         const nlohmann::json& payload);
    Result<void> emit_to_window(std::string_view window_label, std::string_view event,
                                const nlohmann::json& payload);
    Result<void> emit_filtered(const EventFilter& filter, std::string_view event,
                               const nlohmann::json& payload);

    // Shell-side listeners, run after the page deliveries of every emission of the name.
    void listen_shell(std::string event, ShellListener listener);

    // True when a Window or WebviewWindow listener for this window's label is registered for
    // close-requested in any web view; Any and AnyLabel listeners never prevent a close.
    bool close_prevented(std::string_view window_label) const;

    // ---- Called by the application from the platform's window and web view hooks ----
    // The close decision followed by the close-requested event. Returns true when the close
    // proceeds (the caller destroys the window), false when a listener prevents it.
    bool on_close_requested(std::string_view window_label);
    void on_window_event(std::string_view window_label, const platform::WindowEvent& event);
    void on_destroyed(std::string_view window_label);
    void on_drag(std::string_view window_label, const platform::DragEvent& event);
    void on_window_created(std::string_view window_label);
    void on_webview_created(std::string_view webview_label);

private:
    WebviewLister m_list_webviews;
    ListenerTable m_listeners;
    std::mutex m_shell_mutex;
    std::vector<std::pair<std::string, ShellListener>> m_shell_listeners;
};

}  // namespace tallyhop::bridge
