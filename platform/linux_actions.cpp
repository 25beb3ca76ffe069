/*
 * Answers every question about Linux actions from one constant table, scanned from the top until a
 * row matches. The same rows are searched by role, to find what a menu item runs, and by action,
 * to find what that action acts on. A search without a match gives the none value of its enum.
 */
#include "platform/linux_actions.h"

#include <array>

namespace tallyhop::platform {
namespace {

using Target = LinuxActionTarget;

// Hide and Show All are the application's own: its windows hide and come back together.
constexpr std::array<LinuxActionRow, 25> rows{{
    {LinuxAction::hand_to_core, Target::core, MenuRole::About},
    {LinuxAction::hand_to_core, Target::core, MenuRole::Quit},
    {LinuxAction::hide_application, Target::application, MenuRole::Hide},
    {LinuxAction::show_application, Target::application, MenuRole::ShowAll},
    {LinuxAction::show_application, Target::application, MenuRole::BringAllToFront},
    {LinuxAction::copy, Target::webview, MenuRole::Copy},
    {LinuxAction::cut, Target::webview, MenuRole::Cut},
    {LinuxAction::paste, Target::webview, MenuRole::Paste},
    {LinuxAction::select_all, Target::webview, MenuRole::SelectAll},
    {LinuxAction::undo, Target::webview, MenuRole::Undo},
    {LinuxAction::redo, Target::webview, MenuRole::Redo},
    {LinuxAction::minimize, Target::window, MenuRole::Minimize},
    {LinuxAction::toggle_maximize, Target::window, MenuRole::Maximize},
    {LinuxAction::toggle_fullscreen, Target::window, MenuRole::Fullscreen},
    {LinuxAction::close_window, Target::window, MenuRole::CloseWindow},
    {LinuxAction::reload, Target::webview, std::nullopt},
    {LinuxAction::print, Target::webview, std::nullopt},
    // The find bar belongs to the window, above its web view.
    {LinuxAction::find, Target::window, std::nullopt},
    {LinuxAction::find_next, Target::window, std::nullopt},
    {LinuxAction::find_previous, Target::window, std::nullopt},
    {LinuxAction::zoom_in, Target::webview, std::nullopt},
    {LinuxAction::zoom_out, Target::webview, std::nullopt},
    {LinuxAction::actual_size, Target::webview, std::nullopt},
    {LinuxAction::go_back, Target::webview, std::nullopt},
    {LinuxAction::go_forward, Target::webview, std::nullopt},
}};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const LinuxActionRow> linux_actions() {
    return rows;
}

// The row's role is optional, and an empty optional never equals a role, so the desktop action
// rows cannot match here. BringAllToFront, for example, gives show_application, while Separator
// has no row and gives none.
LinuxAction linux_role_action(MenuRole role) {
    for (const LinuxActionRow& row : rows) {
        if (row.role == role) {
            return row.action;
        }
    }
    return LinuxAction::none;
}

// An action can have several rows, and the first decides: show_application is found at its ShowAll
// row and the BringAllToFront row is never reached. Rows that share an action must therefore share
// a target too.
LinuxActionTarget linux_action_target(LinuxAction action) {
    for (const LinuxActionRow& row : rows) {
        if (row.action == action) {
            return row.target;
        }
    }
    return LinuxActionTarget::none;
}

}  // namespace tallyhop::platform
