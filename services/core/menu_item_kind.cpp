/*
 * Translates menu item kinds to and from the page's names through one table, so both directions
 * agree.
 */
#include "services/core/menu_item_kind.h"

#include <array>
#include <utility>

namespace tallyhop::services {
namespace {

// The size must match the list: a spare pair would be value-initialized to {menu, ""}, and an
// empty name would then read as a menu.
constexpr std::array<std::pair<MenuItemKind, std::string_view>, 6> names{{
    {MenuItemKind::menu, "Menu"},
    {MenuItemKind::text, "MenuItem"},
    {MenuItemKind::check, "Check"},
    {MenuItemKind::predefined, "Predefined"},
    {MenuItemKind::submenu, "Submenu"},
    {MenuItemKind::icon, "Icon"},
}};

}  // namespace

std::string_view kind_name(MenuItemKind kind) {
    for (const auto& [known, name] : names) {
        if (known == kind) {
            return name;
        }
    }
    return {};
}

// The match is exact and case-sensitive; "check" gives nullopt.
std::optional<MenuItemKind> kind_from_name(std::string_view name) {
    for (const auto& [kind, known] : names) {
        if (known == name) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace tallyhop::services
