// What a Linux desktop's users expect of a site's own window beyond the shared menu: reload,
// print, find in page, zoom, back and forward. One table says where each action sits in the menu
// bar and which keys run it; the GTK menu bar maps it to actions and accelerators, and
// linux_actions.h says what each does.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/application_menu.h"
#include "platform/linux_actions.h"

namespace tallyhop::platform {

// The submenu a desktop action's item goes in, known by the roles it holds (never by its title,
// which may be in any language): see desktop_places.
enum class MenuPlace { keys_only, file, edit, view };

struct DesktopActionEntry {
    LinuxAction action;
    std::string_view name;  // the action's name, unique in the application
    MenuPlace place;
    std::string_view label;  // English, with "&" mnemonic markers
    // GTK accelerator syntax; keys that need Shift on common layouts have their own entry.
    std::vector<std::string_view> keys;
    // The keys go to the window before the page. The web view takes Alt with an arrow as its own
    // (it scrolls), so a page that leaves the key alone would never hand it back: back and
    // forward come first, as in browsers.
    bool before_page = false;
    // The item starts a section of its own within its place's items.
    bool new_section = false;
};

// In menu order within each place. A place's items form sections of their own: at the end of
// File and Edit (whose first items other habits rely on), at the top of View.
std::span<const DesktopActionEntry> desktop_actions();

// Whether the place's items go above the submenu's own.
bool desktop_items_first(MenuPlace place);

// The place of each top-level entry of `menu` (in its Linux layout), in order; each place goes to
// the first submenu that holds its roles: View holds Full Screen, Edit an editing role (Undo,
// Redo, Cut, Copy, Paste, Select All), File Close Window outside the Window menu. Entries that are
// no place (and not submenus) get none.
std::vector<std::optional<MenuPlace>> desktop_places(const ApplicationMenu& menu);

}  // namespace tallyhop::platform
