#include "platform/macos/menu_plan.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

using platform::MenuRole;

TEST(MacMenuRoles, EachRoleSendsItsActionToTheRightTarget) {
    struct Case {
        MenuRole role;
        std::string_view selector;
        ActionTarget target;
    };
    const Case cases[] = {
        {MenuRole::Copy, "copy:", ActionTarget::first_responder},
        {MenuRole::Cut, "cut:", ActionTarget::first_responder},
        {MenuRole::Paste, "paste:", ActionTarget::first_responder},
        {MenuRole::SelectAll, "selectAll:", ActionTarget::first_responder},
        {MenuRole::Undo, "undo:", ActionTarget::first_responder},
        {MenuRole::Redo, "redo:", ActionTarget::first_responder},
        {MenuRole::Minimize, "performMiniaturize:", ActionTarget::first_responder},
        {MenuRole::Maximize, "performZoom:", ActionTarget::first_responder},
        {MenuRole::Fullscreen, "toggleFullScreen:", ActionTarget::first_responder},
        {MenuRole::CloseWindow, "performClose:", ActionTarget::first_responder},
        {MenuRole::Hide, "hide:", ActionTarget::application},
        {MenuRole::HideOthers, "hideOtherApplications:", ActionTarget::application},
        {MenuRole::ShowAll, "unhideAllApplications:", ActionTarget::application},
        {MenuRole::BringAllToFront, "arrangeInFront:", ActionTarget::application},
        {MenuRole::Quit, "terminate:", ActionTarget::application},
        {MenuRole::About, "", ActionTarget::core},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(role_action(c.role), (RoleAction{c.selector, c.target}))
            << platform::role_name(c.role);
    }
}

TEST(MacMenuRoles, StandardKeyEquivalentsAndModifierMasks) {
    struct Case {
        MenuRole role;
        std::optional<KeyEquivalent> key;
    };
    const std::uint64_t cmd = ns_modifier_command;
    const Case cases[] = {
        {MenuRole::Copy, KeyEquivalent{"c", cmd}},
        {MenuRole::Redo, KeyEquivalent{"z", ns_modifier_shift | cmd}},
        {MenuRole::Fullscreen, KeyEquivalent{"f", ns_modifier_control | cmd}},
        {MenuRole::HideOthers, KeyEquivalent{"h", ns_modifier_option | cmd}},
        {MenuRole::Minimize, KeyEquivalent{"m", cmd}},
        {MenuRole::CloseWindow, KeyEquivalent{"w", cmd}},
        {MenuRole::Quit, KeyEquivalent{"q", cmd}},
        {MenuRole::Maximize, std::nullopt},
        {MenuRole::BringAllToFront, std::nullopt},
    };
    for (const auto& c : cases) {
        auto accelerator = platform::role_accelerator(c.role);
        std::optional<KeyEquivalent> key;
        if (accelerator) {
            key = key_equivalent(*accelerator);
        }
        EXPECT_EQ(key, c.key) << platform::role_name(c.role);
    }
}

TEST(MacMenuRoles, NamedKeysBecomeAppKitFunctionKeyCharacters) {
    struct Case {
        std::string_view key;
        std::optional<std::string> characters;
    };
    const Case cases[] = {
        {"A", "a"},
        {"7", "7"},
        {"F1", "\xEF\x9C\x84"},   // U+F704
        {"F11", "\xEF\x9C\x8E"},  // U+F70E
        {"F35", "\xEF\x9C\xA6"},  // U+F726
        {"Up", "\xEF\x9C\x80"},   // U+F700
        {"PageDown", "\xEF\x9C\xAD"},
        {"Enter", "\r"},
        {"Escape", "\x1B"},
        {"Backspace", "\b"},
        {"F0", std::nullopt},
        {"F36", std::nullopt},
        {"F01", std::nullopt},
        {"Hyper", std::nullopt},
        {"", std::nullopt},
        {"\x01", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_characters(c.key), c.characters) << c.key;
    }
}

TEST(MacMenuRoles, MetaIsCommandAndEveryModifierHasItsBit) {
    EXPECT_EQ(modifier_mask(platform::modifier_meta), ns_modifier_command);
    EXPECT_EQ(modifier_mask(platform::modifier_shift | platform::modifier_control |
                            platform::modifier_option | platform::modifier_command),
              ns_modifier_shift | ns_modifier_control | ns_modifier_option | ns_modifier_command);
    EXPECT_EQ(modifier_mask(platform::modifier_none), 0u);
}

TEST(MacMenuPlan, TitlesLoseMarkersItemsKeepIdsAndStateAndTopLevelItemsAreDropped) {
    platform::MenuItem custom = platform::make_role_item(MenuRole::Copy, "Tallyhop");
    custom.label = "Copy &&& Keep";
    custom.enabled = false;
    custom.accelerator = platform::Accelerator("F5", platform::modifier_option);
    platform::MenuItem separator_role = platform::make_role_item(MenuRole::Separator, "Tallyhop");
    platform::Submenu nested = platform::make_submenu("&More", {platform::MenuEntry{custom}});
    nested.enabled = false;
    auto menu = platform::make_menu({
        platform::MenuEntry{platform::make_role_item(MenuRole::Quit, "Tallyhop")},  // not a submenu
        platform::MenuEntry{platform::make_submenu(
            "&Tools", {platform::MenuEntry{separator_role}, platform::MenuEntry{nested}})},
    });
    const auto bar = plan_menu_bar(menu);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].title, "Tools");
    ASSERT_EQ(bar[0].children.size(), 2u);
    EXPECT_EQ(bar[0].children[0].kind, PlannedItem::Kind::separator);
    EXPECT_EQ(bar[0].children[0].id, separator_role.id);
    const PlannedItem& more = bar[0].children[1];
    EXPECT_EQ(more.title, "More");
    EXPECT_FALSE(more.enabled);
    ASSERT_EQ(more.children.size(), 1u);
    EXPECT_EQ(more.children[0].title, "Copy & Keep");
    EXPECT_EQ(more.children[0].id, custom.id);
    EXPECT_FALSE(more.children[0].enabled);
    EXPECT_EQ(more.children[0].key, (KeyEquivalent{"\xEF\x9C\x88", ns_modifier_option}));
}

TEST(MacMenuPlan, OnlyTopLevelSubmenusBecomeTheWindowOrHelpMenu) {
    auto with_id = [](std::string title, std::string_view id) {
        platform::Submenu submenu = platform::make_submenu(std::move(title), {});
        submenu.id = std::string(id);
        return submenu;
    };
    auto menu = platform::make_menu({
        platform::MenuEntry{platform::make_submenu(
            "Tools", {platform::MenuEntry{with_id("Nested Window", platform::window_menu_id)},
                      platform::MenuEntry{with_id("Nested Help", platform::help_menu_id)}})},
        platform::MenuEntry{with_id("Window", platform::window_menu_id)},
        platform::MenuEntry{with_id("Help", platform::help_menu_id)},
    });
    const auto bar = plan_menu_bar(menu);
    ASSERT_EQ(bar.size(), 3u);
    ASSERT_EQ(bar[0].children.size(), 2u);
    EXPECT_EQ(bar[0].children[0].system_menu, SystemMenu::none);
    EXPECT_EQ(bar[0].children[1].system_menu, SystemMenu::none);
    EXPECT_EQ(bar[1].system_menu, SystemMenu::windows);
    EXPECT_EQ(bar[2].system_menu, SystemMenu::help);
}

TEST(MacMenuPlan, AnUnknownKeyGivesNoKeyEquivalentRatherThanAWrongOne) {
    platform::MenuItem item = platform::make_role_item(MenuRole::Copy, "Tallyhop");
    item.accelerator = platform::Accelerator("MediaPlay", platform::modifier_command);
    auto menu = platform::make_menu(
        {platform::MenuEntry{platform::make_submenu("Edit", {platform::MenuEntry{item}})}});
    const auto bar = plan_menu_bar(menu);
    ASSERT_EQ(bar[0].children.size(), 1u);
    EXPECT_FALSE(bar[0].children[0].key.has_value());
    EXPECT_EQ(bar[0].children[0].action.selector, "copy:");
}

}  // namespace
}  // namespace tallyhop::platform::macos
