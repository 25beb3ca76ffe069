/*
 * Fills two embedded script templates, one that registers a listener in a page and one that
 * dispatches an event to listeners by id. Event names go in as text and structured values as JSON,
 * so each placeholder must keep the kind of value its template expects.
 */
#include "bridge/event_scripts.h"

#include <embedded/bridge_scripts.h>

#include <nlohmann/json.hpp>

#include "base/script_template.h"

namespace tallyhop::bridge {

std::string listener_registration_script(std::string_view event, EventId id,
                                         const EventTarget& target, std::uint32_t handler) {
    // For a window target "main" and handler 7 this gives
    // {"handlerId":7,"target":{"kind":"Window","label":"main"}}.
    const std::string record =
        nlohmann::json{{"target", target.to_json()}, {"handlerId", handler}}.dump();
    return expect_script(
        fill_script(embedded::listener_registration_js,
                    {{"__LISTENERS_OBJECT__", ScriptValue::text(listener_registry_property)},
                     {"__EVENT__", ScriptValue::text(event)},
                     {"__LISTENER_ID__", ScriptValue::number(id)},
                     {"__RECORD__", ScriptValue::json(record)}}));
}

std::string dispatch_script(std::string_view event, std::string_view payload_json,
                            const std::vector<EventId>& ids) {
    // Ids 3 and 8 become [3,8]. The payload is already JSON text when it arrives and is not
    // serialized again, so callers must pass valid JSON, as EventBus does.
    const std::string id_list = nlohmann::json(ids).dump();
    return expect_script(
        fill_script(embedded::event_dispatch_js,
                    {{"__LISTENERS_FUNCTION__", ScriptValue::text(listener_dispatcher_property)},
                     {"__EVENT__", ScriptValue::text(event)},
                     {"__PAYLOAD__", ScriptValue::json(payload_json)},
                     {"__LISTENER_IDS__", ScriptValue::json(id_list)}}));
}

}  // namespace tallyhop::bridge
