/*
 * Checks that a menu is recorded as the current application menu only once the platform has
 * accepted it, and that a refusal comes back with the platform's own message. Earlier menus stay
 * reachable by id after a newer one is installed, until they are removed. The last test needs
 * neither registry nor platform: it searches a nested menu tree by item id.
 */
#include "app/menu_registry.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace tallyhop::app {
namespace {

TEST(MenuRegistry, InstallingRecordsTheCurrentApplicationMenu) {
    platform::fake::FakePlatform platform;
    MenuRegistry registry;
    EXPECT_EQ(registry.application_menu(), nullptr);

    platform::ApplicationMenu first =
        platform::make_menu({platform::MenuEntry{platform::make_submenu("File", {})}});
    // The menu is moved into the install call below, so its id is copied out first.
    std::string first_id = first.id;
    ASSERT_TRUE(install_application_menu(platform, registry, std::move(first)).has_value());
    ASSERT_NE(registry.application_menu(), nullptr);
    EXPECT_EQ(registry.application_menu()->id, first_id);

    platform::ApplicationMenu second = platform::make_menu({});
    std::string second_id = second.id;
    ASSERT_TRUE(install_application_menu(platform, registry, std::move(second)).has_value());
    EXPECT_EQ(registry.application_menu()->id, second_id);
    EXPECT_NE(registry.find(first_id), nullptr);  // still known by its id
    EXPECT_EQ(platform.menus.size(), 2u);

    // Removing the current menu also empties the current slot. The repeated removal answers false,
    // and the first menu does not step back in although the registry still knows it.
    EXPECT_TRUE(registry.remove(second_id));
    EXPECT_FALSE(registry.remove(second_id));
    EXPECT_EQ(registry.application_menu(), nullptr);
}

TEST(MenuRegistry, AMenuThePlatformRefusesIsNotRecorded) {
    platform::fake::FakePlatform platform;
    platform.fail_menu_install = "no menu bar";
    MenuRegistry registry;
    auto installed = install_application_menu(platform, registry, platform::make_menu({}));
    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error().message, "no menu bar");
    EXPECT_EQ(registry.application_menu(), nullptr);
}

TEST(MenuRegistry, ItemsAreFoundAtAnyDepth) {
    platform::MenuItem copy = platform::make_role_item(platform::MenuRole::Copy, "");
    // Copying the item into the tree keeps its id, so this id must find it two submenus down, past
    // a separator that has no match to offer.
    std::string id = copy.id;
    platform::ApplicationMenu menu =
        platform::make_menu({platform::MenuEntry{platform::make_submenu(
            "Outer",
            {platform::MenuEntry{platform::make_separator()},
             platform::MenuEntry{platform::make_submenu("Inner", {platform::MenuEntry{copy}})}})}});
    const platform::MenuItem* found = platform::find_menu_item(menu, id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->role, platform::MenuRole::Copy);
    EXPECT_EQ(platform::find_menu_item(menu, "nope"), nullptr);
}

}  // namespace
}  // namespace tallyhop::app
