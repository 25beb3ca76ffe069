// Which listener records an emission reaches: all of them, those admitted by a target, or those
// of one window.
#pragma once

#include <string>
#include <variant>

#include "bridge/event_target.h"

namespace tallyhop::bridge {

struct EmitToAll {};
struct EmitToTarget {
    EventTarget target;
};
struct EmitToWindow {
    std::string label;
};
using EventFilter = std::variant<EmitToAll, EmitToTarget, EmitToWindow>;

// The filter for "emit_to": a target of kind Any reaches every listener.
EventFilter filter_for_target(EventTarget target);

// Whether a listener that asked for `listener` receives an emission with this filter. A listener
// of kind Any receives everything.
bool passes(const EventFilter& filter, const EventTarget& listener);

}  // namespace tallyhop::bridge
