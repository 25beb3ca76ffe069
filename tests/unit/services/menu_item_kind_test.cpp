// The page's names of the menu item kinds, read once where a call comes in.
#include "services/core/menu_item_kind.h"

#include <gtest/gtest.h>

namespace tallyhop::services {
namespace {

TEST(MenuItemKind, NamesRoundTripAndOthersAreUnknown) {
    const std::pair<MenuItemKind, std::string_view> cases[] = {
        {MenuItemKind::menu, "Menu"},       {MenuItemKind::text, "MenuItem"},
        {MenuItemKind::check, "Check"},     {MenuItemKind::predefined, "Predefined"},
        {MenuItemKind::submenu, "Submenu"}, {MenuItemKind::icon, "Icon"},
    };
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(kind_name(kind), name);
        EXPECT_EQ(kind_from_name(name), kind) << name;
    }
    for (std::string_view unknown : {"", "Gadget", "submenu", "Menu ", "Text"}) {
        EXPECT_EQ(kind_from_name(unknown), std::nullopt) << unknown;
    }
}

}  // namespace
}  // namespace tallyhop::services
