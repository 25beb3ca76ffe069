// The kinds of menu item the page names ("MenuItem", "Check", ...), read once where a call comes
// in; the service works with the enum.
#pragma once

#include <optional>
#include <string_view>

namespace tallyhop::services {

enum class MenuItemKind {
    menu,  // a whole menu (a menu bar): the root of its items
    text,  // "MenuItem"
    check,
    predefined,  // a role item
    submenu,
    icon,
};

// The page's name of the kind ("MenuItem" for text).
std::string_view kind_name(MenuItemKind kind);
std::optional<MenuItemKind> kind_from_name(std::string_view name);

}  // namespace tallyhop::services
