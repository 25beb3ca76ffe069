// The scripts the shell evaluates in a page for events, filled in from their templates
// (scripts/listener_registration.js, scripts/event_dispatch.js): registering a listener in the
// page-side registry, and delivering one event to the page-side dispatcher.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bridge/event_id.h"
#include "bridge/event_target.h"
#include "ipc/protocol_names.h"

namespace tallyhop::bridge {

// Window properties shared with the bridge core's dispatcher.
inline constexpr std::string_view listener_registry_property = ipc::names::listeners_object;
inline constexpr std::string_view listener_dispatcher_property = ipc::names::listeners_function;

// Creates the registry and the event's entry when missing and defines the listener's record
// {target, handlerId} under its id. The event name is written as a string literal, whatever it
// holds.
std::string listener_registration_script(std::string_view event, EventId id,
                                         const EventTarget& target, std::uint32_t handler);

// Calls the dispatcher, if the page has one, with {event: "name", payload: <json>} and the ids.
// The event name is written as a string literal, whatever it holds.
std::string dispatch_script(std::string_view event, std::string_view payload_json,
                            const std::vector<EventId>& ids);

}  // namespace tallyhop::bridge
