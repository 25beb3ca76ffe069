// What the Linux backend does for each menu role and each desktop action, in one table: the
// action and what it acts on. The GTK backend has one switch that turns an action into GTK and
// WebKit calls; nothing is found by a label, so a translated menu works the same.
#pragma once

#include <optional>
#include <span>

#include "platform/menu_role.h"

namespace tallyhop::platform {

enum class LinuxAction {
    none,  // the role has no item on a Linux desktop
    // The core's own paths: the About panel, the terminate path.
    hand_to_core,
    hide_application,
    show_application,
    copy,
    cut,
    paste,
    select_all,
    undo,
    redo,
    minimize,
    toggle_maximize,
    toggle_fullscreen,
    close_window,
    // The desktop actions, which no role names (desktop_actions.h).
    reload,
    print,
    find,
    find_next,
    find_previous,
    zoom_in,
    zoom_out,
    actual_size,
    go_back,
    go_forward,
};

// What an action acts on; the window and web view ones act on the active window and do nothing
// without one.
enum class LinuxActionTarget { none, core, application, window, webview };

struct LinuxActionRow {
    LinuxAction action;
    LinuxActionTarget target;
    std::optional<MenuRole> role;  // the role that runs it; none for a desktop action
};

// Every row; a role is in at most one row, and the roles without a row have no Linux item.
std::span<const LinuxActionRow> linux_actions();

// The action a role's item runs on Linux; none for Separator and the Mac-only roles.
LinuxAction linux_role_action(MenuRole role);
LinuxActionTarget linux_action_target(LinuxAction action);

}  // namespace tallyhop::platform
