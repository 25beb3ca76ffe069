/*
 * Checks the arguments of the page's event calls and hands them to the event bus. listen draws an
 * id, has the calling webview run a registration script and records the same id, target and
 * handler with the bus; unlisten takes that record out again. emit and emit_to end in one shared
 * helper, so both treat name and payload alike. An argument that fails its check ends the call
 * before the bus is touched.
 */
#include "services/core/event_service.h"

#include <embedded/services_scripts.h>

#include "bridge/event_bus.h"
#include "bridge/event_name.h"
#include "bridge/event_scripts.h"
#include "ipc/arguments.h"
#include "services/page_script.h"

namespace tallyhop::services {
namespace {

Result<std::string> event_name_argument(const ipc::Invocation& invocation) {
    auto name = TRY(ipc::required_string(invocation, "event"));
    if (!bridge::is_valid_event_name(name)) {
        return make_error(ipc::invalid_args_message("event", invocation.command,
                                                    bridge::invalid_event_name_message));
    }
    return name;
}

// A null pointer from argument_value becomes a JSON null, so a page may emit an event without
// data; otherwise the value is copied into the result.
Result<nlohmann::json> payload_argument(const ipc::Invocation& invocation) {
    auto payload = TRY(ipc::argument_value(invocation, "payload", false));
    return payload == nullptr ? nlohmann::json(nullptr) : *payload;
}

}  // namespace

EventService::EventService(TaskRunner& tasks, bridge::EventBus& events)
    : CommandService(tasks), m_events(events) {
    add_command("listen", [this](const ipc::Invocation& inv) { return listen(inv); });
    add_command("unlisten", [this](const ipc::Invocation& inv) { return unlisten(inv); });
    add_command("emit", [this](const ipc::Invocation& inv) { return emit(inv); });
    add_command("emit_to", [this](const ipc::Invocation& inv) { return emit_to(inv); });
}

std::string EventService::page_script() const {
    return fill_page_script(
        embedded::event_service_js,
        {{"__EVENT_SERVICE_PROPERTY__", std::string(event_service_object_property)},
         {"__LISTENERS_OBJECT__", std::string(bridge::listener_registry_property)}});
}

Result<nlohmann::json> EventService::listen(const ipc::Invocation& invocation) {
    auto event = TRY(event_name_argument(invocation));
    auto target = TRY(ipc::required_typed<bridge::EventTarget>(invocation, "target"));
    auto handler = TRY(ipc::required_u32(invocation, "handler"));
    // The same id goes into the page script, the listener record and the reply; the page sends it
    // back as "eventId" to unlisten.
    const bridge::EventId id = bridge::next_event_id();
    // The script is handed over before the record is added, so the listener table holds no entry
    // whose page side has not been asked for.
    m_events.evaluate(invocation.webview_label,
                      bridge::listener_registration_script(event, id, target, handler));
    m_events.listeners().add(invocation.webview_label, event,
                             bridge::ListenerRecord{target, handler, id});
    return nlohmann::json(id);
}

Result<nlohmann::json> EventService::unlisten(const ipc::Invocation& invocation) {
    auto event = TRY(event_name_argument(invocation));
    auto id = TRY(ipc::required_u32(invocation, "eventId"));
    m_events.listeners().remove(event, id);
    return nlohmann::json(nullptr);
}

Result<nlohmann::json> EventService::emit(const ipc::Invocation& invocation) {
    return emit_to_target(invocation, bridge::EventTarget::any());
}

Result<nlohmann::json> EventService::emit_to(const ipc::Invocation& invocation) {
    auto target = TRY(ipc::required_typed<bridge::EventTarget>(invocation, "target"));
    return emit_to_target(invocation, target);
}

// An "Any" target is the emission to all.
Result<nlohmann::json> EventService::emit_to_target(const ipc::Invocation& invocation,
                                                    const bridge::EventTarget& target) {
    // Name and payload are both read before the emission, and an error from the bus itself goes
    // back to the page through TRY.
    auto event = TRY(event_name_argument(invocation));
    auto payload = TRY(payload_argument(invocation));
    TRY(m_events.emit_to(target, event, payload));
    return nlohmann::json(nullptr);
}

}  // namespace tallyhop::services
