#include "bridge/event_bus.h"

#include <cassert>

#include "bridge/event_name.h"
#include "bridge/event_scripts.h"

namespace tallyhop::bridge {
namespace {

Result<std::string> serialize_payload(const nlohmann::json& payload) {
    // With its default settings dump throws on text that is not valid UTF-8; the exception becomes
    // an error result here.
    try {
        return payload.dump();
    } catch (const nlohmann::json::exception& e) {
        return make_error(std::string("event payload is not serializable: ") + e.what());
    }
}

}  // namespace

EventBus::EventBus(WebviewLister list_webviews) : m_list_webviews(std::move(list_webviews)) {}

void EventBus::evaluate(const std::string& webview_label, std::string script) const {
    if (!m_list_webviews) {
        return;
    }
    for (const auto& webview : m_list_webviews()) {
        if (webview.webview_label == webview_label) {
            // The script is moved away, so the loop has to stop at the first web view with this
            // label.
            webview.evaluate(std::move(script));
            return;
        }
    }
}

Result<void> EventBus::emit(std::string_view event, const nlohmann::json& payload) {
    return emit_filtered(EmitToAll{}, event, payload);
}

Result<void> EventBus::emit_to(const EventTarget& target, std::string_view event,
                               const nlohmann::json& payload) {
    return emit_filtered(filter_for_target(target), event, payload);
}

Result<void> EventBus::emit_to_window(std::string_view window_label, std::string_view event,
                                      const nlohmann::json& payload) {
    return emit_filtered(EmitToWindow{std::string(window_label)}, event, payload);
}

Result<void> EventBus::emit_filtered(const EventFilter& filter, std::string_view event,
                                     const nlohmann::json& payload) {
    TRY(check_event_name(event));
    auto payload_json = TRY(serialize_payload(payload));
    if (!m_listeners.empty() && m_list_webviews) {
        for (const auto& webview : m_list_webviews()) {
            auto ids = m_listeners.matching_ids(webview.webview_label, event, filter);
            if (!ids.empty()) {
                webview.evaluate(dispatch_script(event, payload_json, ids));
            }
        }
    }
    std::vector<ShellListener> shell_listeners;
    {
        std::lock_guard lock(m_shell_mutex);
        for (const auto& [name, listener] : m_shell_listeners) {
            if (name == event) {
                shell_listeners.push_back(listener);
            }
        }
    }
    for (const auto& listener : shell_listeners) {
        listener(event, payload_json);
    }
    return {};
}

void EventBus::listen_shell(std::string event, ShellListener listener) {
    std::lock_guard lock(m_shell_mutex);
    m_shell_listeners.emplace_back(std::move(event), std::move(listener));
}

bool EventBus::close_prevented(std::string_view window_label) const {
    // For window "main", a window or webview_window listener labelled "main" holds the close back,
    // while a webview listener with the same label does not.
    return m_listeners.any_record(shell_event::close_requested, [&](const ListenerRecord& record) {
        return (record.target.kind == EventTarget::Kind::window ||
                record.target.kind == EventTarget::Kind::webview_window) &&
               record.target.label == window_label;
    });
}

bool EventBus::on_close_requested(std::string_view window_label) {
    // The decision is taken before the event goes out, so listeners that change in response to the
    // event do not alter this answer.
    const bool prevented = close_prevented(window_label);
    auto emitted = emit_to_window(window_label, shell_event::close_requested, nullptr);
    // A null payload always serializes, so the emission could fail only over the event name.
    assert(emitted);
    (void)emitted;
    return !prevented;
}

void EventBus::on_window_event(std::string_view window_label, const platform::WindowEvent& event) {
    auto shell = window_event(event);
    (void)emit_to_window(window_label, shell.name, shell.payload);
}

void EventBus::on_destroyed(std::string_view window_label) {
    (void)emit_to_window(window_label, shell_event::destroyed, nullptr);
}

// Sent with an any_label target, unlike the other window events, so webview listeners carrying
// this label hear drags too.
void EventBus::on_drag(std::string_view window_label, const platform::DragEvent& event) {
    auto shell = drag_event(event);
    (void)emit_to(EventTarget::any_label(std::string(window_label)), shell.name, shell.payload);
}

// Goes out unfiltered with the label in the payload, for example {"label":"main"}, so listeners
// need not know the label beforehand.
void EventBus::on_window_created(std::string_view window_label) {
    (void)emit(shell_event::window_created, {{"label", std::string(window_label)}});
}

void EventBus::on_webview_created(std::string_view webview_label) {
    (void)emit(shell_event::webview_created, {{"label", std::string(webview_label)}});
}

}  // namespace tallyhop::bridge
