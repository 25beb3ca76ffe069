// The shell's default menu bar as the macOS backend plans it onto AppKit's menus: the composition
// of the menu service's default menu and the backend's plan, which only the app sees together.
#include "platform/macos/menu_plan.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "config/shell_config.h"
#include "services/core/default_menu.h"

namespace tallyhop::platform::macos {
namespace {

// Searches one level only and returns the first match, so submenus are searched by passing their
// children. The pointer refers into the given vector and holds only while that vector lives
// unchanged.
const PlannedItem* find(const std::vector<PlannedItem>& items, std::string_view title) {
    for (const auto& item : items) {
        if (item.title == title) {
            return &item;
        }
    }
    return nullptr;
}

TEST(DefaultMenuOnMacos, MapsOntoTheSystemMenus) {
    // No embedded files, so the test sees the menu that comes from the shell's defaults.
    auto config = config::build_shell_config(config::EmbeddedFiles{});
    ASSERT_TRUE(config);
    auto menu = services::build_default_menu(*config, "Tallyhop");
    ASSERT_TRUE(menu);
    const auto bar = plan_menu_bar(*menu);
    // ASSERT rather than EXPECT, since bar[0] below needs the entry to exist.
    ASSERT_EQ(bar.size(), 6u);

    const PlannedItem& application = bar[0];
    ASSERT_EQ(application.kind, PlannedItem::Kind::submenu);
    // Guards the fixed indexes up to 7 used below.
    ASSERT_EQ(application.children.size(), 8u);
    EXPECT_EQ(application.children[0].title, "About Tallyhop");
    // About is handled by the core, whereas Select All further down goes to the first responder.
    EXPECT_EQ(application.children[0].action.target, ActionTarget::core);
    EXPECT_EQ(application.children[1].kind, PlannedItem::Kind::separator);
    EXPECT_EQ(application.children[2].kind, PlannedItem::Kind::submenu);
    EXPECT_EQ(application.children[2].system_menu, SystemMenu::services);
    EXPECT_EQ(application.children[2].title, "Services");
    EXPECT_EQ(application.children[4].title, "Hide Tallyhop");
    EXPECT_EQ(application.children[7].title, "Quit Tallyhop");
    EXPECT_EQ(application.children[7].key, (KeyEquivalent{"q", ns_modifier_command}));

    const PlannedItem* edit = find(bar, "Edit");
    ASSERT_NE(edit, nullptr);
    const PlannedItem* select_all = find(edit->children, "Select All");
    ASSERT_NE(select_all, nullptr);
    // Aimed at the first responder so that the focused view does the selecting.
    EXPECT_EQ(select_all->action, (RoleAction{"selectAll:", ActionTarget::first_responder}));

    const PlannedItem* window = find(bar, "Window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->system_menu, SystemMenu::windows);
    const PlannedItem* help = find(bar, "Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->system_menu, SystemMenu::help);
    // The Help menu must be planned even though it has no items of its own.
    EXPECT_TRUE(help->children.empty());
}

}  // namespace
}  // namespace tallyhop::platform::macos
