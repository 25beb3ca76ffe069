/*
 * Decides whether one listener record hears one emission. filter_for_target turns a requested
 * target into a filter, and passes lets listeners of kind any through before it looks at the
 * filter, so the two helpers deal only with the remaining kinds.
 */
#include "bridge/event_filter.h"

namespace tallyhop::bridge {
namespace {

using Kind = EventTarget::Kind;

// A window target "main" admits window and any_label listeners labelled "main", but not a webview
// listener with that label. An app target admits app listeners only.
bool admitted_by_target(const EventTarget& target, const EventTarget& listener) {
    if (target.kind == Kind::app) {
        return listener.kind == Kind::app;
    }
    if (target.kind == Kind::any) {
        return true;
    }
    // The kind is tested as well as the label, because an app listener's empty label would
    // otherwise match a target whose label is empty.
    if (!EventTarget::has_label(listener.kind) || listener.label != target.label) {
        return false;
    }
    // A listener of kind AnyLabel hears every labelled target with its label; a target of kind
    // AnyLabel reaches every labelled listener with its label.
    return listener.kind == Kind::any_label || target.kind == Kind::any_label ||
           listener.kind == target.kind;
}

bool admitted_by_window(const std::string& label, const EventTarget& listener) {
    return (listener.kind == Kind::window || listener.kind == Kind::webview_window) &&
           listener.label == label;
}

}  // namespace

EventFilter filter_for_target(EventTarget target) {
    if (target.kind == Kind::any) {
        return EmitToAll{};
    }
    return EmitToTarget{std::move(target)};
}

bool passes(const EventFilter& filter, const EventTarget& listener) {
    if (listener.kind == Kind::any) {
        return true;
    }
    if (std::holds_alternative<EmitToAll>(filter)) {
        return true;
    }
    if (const auto* to_target = std::get_if<EmitToTarget>(&filter)) {
        return admitted_by_target(to_target->target, listener);
    }
    // std::get relies on the other two alternatives being ruled out above; a new filter type needs
    // its own branch before this line, or it would throw.
    return admitted_by_window(std::get<EmitToWindow>(filter).label, listener);
}

}  // namespace tallyhop::bridge
