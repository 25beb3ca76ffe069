// What a Linux desktop's users expect of a site's own window beyond the shared menu: print, find
// in page, zoom, back and forward. One table says where each action sits in the menu bar and
// which keys run it; the GTK menu bar maps it to actions and accelerators.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace tallyhop::platform {

enum class DesktopAction {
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

struct DesktopActionEntry {
    DesktopAction action;
    std::string_view name;   // the action's name, unique in the application
    std::string_view menu;   // the top-level submenu holding it, "" for keys only
    std::string_view label;  // English, with "&" mnemonic markers
    // GTK accelerator syntax; keys that need Shift on common layouts have their own entry.
    std::vector<std::string_view> keys;
    // The keys go to the window before the page. The web view takes Alt with an arrow as its own
    // (it scrolls), so a page that leaves the key alone would never hand it back: back and
    // forward come first, as in browsers.
    bool before_page = false;
};

// In menu order within each submenu. Each submenu's entries form one section of their own: at
// the end of File and Edit (whose first items other habits rely on), after Reload in View.
std::span<const DesktopActionEntry> desktop_actions();

}  // namespace tallyhop::platform
