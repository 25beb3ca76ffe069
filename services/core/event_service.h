// The "event" service: the page's side of the event channel ("listen", "unlisten", "emit",
// "emit_to"), and the page script that defines EventServiceObject.
#pragma once

#include <string_view>

#include "bridge/event_target.h"
#include "services/command_service.h"

namespace tallyhop::bridge {
class EventBus;
}

namespace tallyhop::services {

// The window property that holds EventServiceObject.
inline constexpr std::string_view event_service_object_property =
    "__TALLYHOP_EVENT_PLUGIN_INTERNALS__";

class EventService : public CommandService {
public:
    EventService(TaskRunner& tasks, bridge::EventBus& events);

    std::string_view name() const override { return "event"; }
    std::string page_script() const override;

private:
    Result<nlohmann::json> listen(const ipc::Invocation& invocation);
    Result<nlohmann::json> unlisten(const ipc::Invocation& invocation);
    Result<nlohmann::json> emit(const ipc::Invocation& invocation);
    Result<nlohmann::json> emit_to(const ipc::Invocation& invocation);
    Result<nlohmann::json> emit_to_target(const ipc::Invocation& invocation,
                                          const bridge::EventTarget& target);

    bridge::EventBus& m_events;
};

}  // namespace tallyhop::services
