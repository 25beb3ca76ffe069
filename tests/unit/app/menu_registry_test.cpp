#include "app/menu_registry.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace tallyhop::app {
namespace {

TEST(MenuRegistry, InstallingRecordsTheCurrentApplicationMenu) {
    platform::fake::FakePlatform platform;
    MenuRegistry registry;
    EXPECT_EQ(registry.application_menu(), nullptr);

    ApplicationMenu first = make_menu({MenuEntry{make_submenu("File", {})}});
    std::string first_id = first.id;
    ASSERT_TRUE(install_application_menu(platform, registry, std::move(first)).has_value());
    ASSERT_NE(registry.application_menu(), nullptr);
    EXPECT_EQ(registry.application_menu()->id, first_id);

    ApplicationMenu second = make_menu({});
    std::string second_id = second.id;
    ASSERT_TRUE(install_application_menu(platform, registry, std::move(second)).has_value());
    EXPECT_EQ(registry.application_menu()->id, second_id);
    EXPECT_NE(registry.find(first_id), nullptr);  // still known by its id
    EXPECT_EQ(platform.menus.size(), 2u);

    EXPECT_TRUE(registry.remove(second_id));
    EXPECT_FALSE(registry.remove(second_id));
    EXPECT_EQ(registry.application_menu(), nullptr);
}

TEST(MenuRegistry, AMenuThePlatformRefusesIsNotRecorded) {
    platform::fake::FakePlatform platform;
    platform.fail_menu_install = "no menu bar";
    MenuRegistry registry;
    auto installed = install_application_menu(platform, registry, make_menu({}));
    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error().message, "no menu bar");
    EXPECT_EQ(registry.application_menu(), nullptr);
}

TEST(MenuRegistry, ItemsAreFoundAtAnyDepth) {
    MenuItem copy = make_role_item(MenuRole::Copy, "");
    std::string id = copy.id;
    ApplicationMenu menu = make_menu(
        {MenuEntry{make_submenu("Outer", {MenuEntry{make_separator()},
                                          MenuEntry{make_submenu("Inner", {MenuEntry{copy}})}})}});
    const MenuItem* found = find_menu_item(menu, id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->role, MenuRole::Copy);
    EXPECT_EQ(find_menu_item(menu, "nope"), nullptr);
}

}  // namespace
}  // namespace tallyhop::app
