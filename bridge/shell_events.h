// The events the shell raises itself, their names and their payloads.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "platform/main_window_settings.h"

namespace tallyhop::bridge {

inline constexpr std::string_view ShellEventPrefix = "tallyhop://";

namespace shell_event {
inline constexpr std::string_view resize = "tallyhop://resize";
inline constexpr std::string_view move = "tallyhop://move";
inline constexpr std::string_view close_requested = "tallyhop://close-requested";
inline constexpr std::string_view destroyed = "tallyhop://destroyed";
inline constexpr std::string_view focus = "tallyhop://focus";
inline constexpr std::string_view blur = "tallyhop://blur";
inline constexpr std::string_view scale_change = "tallyhop://scale-change";
inline constexpr std::string_view drag_enter = "tallyhop://drag-enter";
inline constexpr std::string_view drag_over = "tallyhop://drag-over";
inline constexpr std::string_view drag_drop = "tallyhop://drag-drop";
inline constexpr std::string_view drag_leave = "tallyhop://drag-leave";
inline constexpr std::string_view theme_changed = "tallyhop://theme-changed";
inline constexpr std::string_view window_created = "tallyhop://window-created";
inline constexpr std::string_view webview_created = "tallyhop://webview-created";
}  // namespace shell_event

// A shell event ready to emit: its name and payload.
struct ShellEvent {
    std::string_view name;
    nlohmann::json payload;
};

// The event for a window change reported by the platform.
ShellEvent window_event(const platform::WindowEvent& event);
// The event for one drag step over a web view: drag-over carries no paths, drag-leave null.
ShellEvent drag_event(const platform::DragEvent& event);
std::string_view theme_name(platform::Theme theme);

}  // namespace tallyhop::bridge
