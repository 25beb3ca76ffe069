/*
 * Turns window changes and drag steps reported by the platform into named events with JSON
 * payloads, ready to emit. Each switch picks the name and builds only the fields that event
 * carries; theme and size are converted by small helpers.
 */
#include "bridge/shell_events.h"

namespace tallyhop::bridge {
namespace {

nlohmann::json size_json(const platform::PhysicalSize& size) {
    return {{"width", size.width}, {"height", size.height}};
}

}  // namespace

std::string_view theme_name(platform::Theme theme) {
    // Any value other than dark reads as light.
    return theme == platform::Theme::dark ? "dark" : "light";
}

ShellEvent window_event(const platform::WindowEvent& event) {
    using Kind = platform::WindowEventKind;
    switch (event.kind) {
        case Kind::resized:
            return {shell_event::resize, size_json(event.size)};
        case Kind::moved:
            return {shell_event::move, {{"x", event.position.x}, {"y", event.position.y}}};
        case Kind::focused:
            // Focus and blur carry no data, so the payload is JSON null.
            return {shell_event::focus, nullptr};
        case Kind::blurred:
            return {shell_event::blur, nullptr};
        case Kind::scale_changed:
            return {shell_event::scale_change,
                    {{"scaleFactor", event.scale_factor}, {"size", size_json(event.size)}}};
        case Kind::theme_changed:
            return {shell_event::theme_changed, std::string(theme_name(event.theme))};
    }
    // Reached only by a kind that matches no case above; it is reported as a resize.
    return {shell_event::resize, size_json(event.size)};
}

ShellEvent drag_event(const platform::DragEvent& event) {
    const nlohmann::json position{{"x", event.x}, {"y", event.y}};
    switch (event.step) {
        case platform::DragStep::enter:
            return {shell_event::drag_enter, {{"paths", event.paths}, {"position", position}}};
        case platform::DragStep::over:
            return {shell_event::drag_over, {{"position", position}}};
        case platform::DragStep::drop:
            return {shell_event::drag_drop, {{"paths", event.paths}, {"position", position}}};
        case platform::DragStep::leave:
            return {shell_event::drag_leave, nullptr};
    }
    // A step that matches no case is reported as a leave, without a position.
    return {shell_event::drag_leave, nullptr};
}

}  // namespace tallyhop::bridge
