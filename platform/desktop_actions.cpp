// The desktop action table. An item that opens a dialog or a bar to fill in ends in an
// ellipsis (U+2026), as GNOME's do.
#include "platform/desktop_actions.h"

#include <algorithm>
#include <array>

#include "platform/translation.h"

namespace tallyhop::platform {
namespace {

// Looks only at the submenu's direct entries: separators and nested submenus never match, one item
// with any of the roles is enough, and an empty submenu gives false.
bool holds_role(const Submenu& submenu, std::span<const MenuRole> roles) {
    return std::any_of(submenu.entries.begin(), submenu.entries.end(), [&](const MenuEntry& entry) {
        const auto* item = std::get_if<MenuItem>(&entry.value);
        return item != nullptr && std::find(roles.begin(), roles.end(), item->role) != roles.end();
    });
}

bool is_place(const Submenu& submenu, MenuPlace place) {
    static constexpr std::array view{MenuRole::Fullscreen};
    static constexpr std::array edit{MenuRole::Undo, MenuRole::Redo,  MenuRole::Cut,
                                     MenuRole::Copy, MenuRole::Paste, MenuRole::SelectAll};
    static constexpr std::array file{MenuRole::CloseWindow};
    switch (place) {
        case MenuPlace::view:
            return holds_role(submenu, view);
        case MenuPlace::edit:
            return holds_role(submenu, edit);
        case MenuPlace::file:
            // Close Window may sit in the Window menu too, so that menu is ruled out by its
            // identifier before its roles count.
            return submenu.id != window_menu_id && holds_role(submenu, file);
        // No submenu stands for keys_only, so it matches nothing.
        case MenuPlace::keys_only:
            break;
    }
    return false;
}

}  // namespace

std::span<const DesktopActionEntry> desktop_actions() {
    using enum MenuPlace;
    // Built on the first call and kept for the life of the process, so the returned span stays
    // valid. The array size must follow the rows: a size left too large adds blank entries at the
    // end.
    static const std::array<DesktopActionEntry, 10> table = {{
        {LinuxAction::reload, "reload", view, translatable("&Reload"), {"<Control>r", "F5"}},
        {LinuxAction::print, "print", file, translatable("&Print\u2026"), {"<Control>p"}},
        {LinuxAction::find, "find", edit, translatable("&Find\u2026"), {"<Control>f"}},
        {LinuxAction::find_next, "find-next", edit, translatable("Find &Next"), {"<Control>g"}},
        {LinuxAction::find_previous,
         "find-previous",
         edit,
         translatable("Find Pre&vious"),
         {"<Shift><Control>g"}},
        {LinuxAction::zoom_in,
         "zoom-in",
         view,
         translatable("Zoom &In"),
         {"<Control>plus", "<Control>equal", "<Control>KP_Add"},
         false,
         true},
        {LinuxAction::zoom_out,
         "zoom-out",
         view,
         translatable("Zoom &Out"),
         {"<Control>minus", "<Control>KP_Subtract"}},
        {LinuxAction::actual_size,
         "zoom-reset",
         view,
         translatable("&Actual Size"),
         {"<Control>0", "<Control>KP_0"}},
        {LinuxAction::go_back, "go-back", keys_only, "Back", {"<Alt>Left", "Back"}, true},
        {LinuxAction::go_forward,
         "go-forward",
         keys_only,
         "Forward",
         {"<Alt>Right", "Forward"},
         true},
    }};
    return table;
}

bool desktop_items_first(MenuPlace place) {
    return place == MenuPlace::view;
}

std::vector<std::optional<MenuPlace>> desktop_places(const ApplicationMenu& menu) {
    // One slot per top-level entry, all empty at first, so that an index here is the same index in
    // menu.entries.
    std::vector<std::optional<MenuPlace>> places(menu.entries.size());
    // The order settles ties: a submenu with both Full Screen and Copy becomes view, and edit goes
    // to the next submenu with an editing role, or to none.
    for (MenuPlace place : {MenuPlace::view, MenuPlace::edit, MenuPlace::file}) {
        for (std::size_t i = 0; i < menu.entries.size(); ++i) {
            const auto* submenu = std::get_if<Submenu>(&menu.entries[i].value);
            // A submenu keeps the first place it gets. With entries holding Close Window, Copy and
            // Full Screen in turn, the passes fill slot 2, then 1, then 0, giving file, edit,
            // view.
            if (submenu != nullptr && !places[i] && is_place(*submenu, place)) {
                places[i] = place;
                // Stopping at the first match keeps a place from being given to two submenus.
                break;
            }
        }
    }
    return places;
}

}  // namespace tallyhop::platform
