#include "bridge/event_scripts.h"

#include <nlohmann/json.hpp>

namespace tallyhop::bridge {

std::string listener_registration_script(std::string_view event, EventId id,
                                         const EventTarget& target, std::uint32_t handler) {
    const std::string registry = nlohmann::json(std::string(listener_registry_property)).dump();
    const std::string name = nlohmann::json(std::string(event)).dump();
    const nlohmann::json record{{"target", target.to_json()}, {"handlerId", handler}};
    std::string script = "(function () {\n  var registry = window[" + registry + "];\n";
    script += "  if (!registry) {\n    registry = Object.create(null);\n";
    script += "    Object.defineProperty(window, " + registry + ", { value: registry });\n  }\n";
    script += "  var entry = registry[" + name + "];\n";
    script += "  if (!entry) {\n    entry = Object.create(null);\n";
    script += "    registry[" + name + "] = entry;\n  }\n";
    script += "  Object.defineProperty(entry, " + std::to_string(id) +
              ", { value: " + record.dump() + ", configurable: true });\n";
    script += "})();";
    return script;
}

std::string dispatch_script(std::string_view event, std::string_view payload_json,
                            const std::vector<EventId>& ids) {
    const std::string dispatcher = nlohmann::json(std::string(listener_dispatcher_property)).dump();
    std::string script = "(function () { var dispatch = window[" + dispatcher + "]; ";
    script += "if (dispatch) { dispatch({event: '";
    script += event;
    script += "', payload: ";
    script += payload_json;
    script += "}, ";
    script += nlohmann::json(ids).dump();
    script += "); } })();";
    return script;
}

}  // namespace tallyhop::bridge
