// What the Linux backend does for each role and desktop action, and where the desktop actions'
// items go: by the roles a submenu holds, so a menu in German gets them as one in English does.
#include "platform/linux_actions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/desktop_actions.h"

namespace tallyhop::platform {
namespace {

// The loops below count integers up to these two values, so an enumerator placed after either one
// would go unchecked until the constant is moved.
constexpr auto last_role = MenuRole::BringAllToFront;
constexpr auto last_action = LinuxAction::go_forward;

// Walks all roles by number and counts the rows each one has in the table. Zero rows would leave a
// menu item that does nothing, and two would make the lookup depend on row order.
TEST(LinuxActions, EveryRoleHasExactlyOneActionOrNoLinuxItem) {
    // These three roles must have no row at all; for the rest the count has to be exactly one.
    const std::set<MenuRole> without_item{MenuRole::Separator, MenuRole::Services,
                                          MenuRole::HideOthers};
    for (int i = 0; i <= static_cast<int>(last_role); ++i) {
        const auto role = static_cast<MenuRole>(i);
        int rows = 0;
        for (const LinuxActionRow& row : linux_actions()) {
            // A row may carry no role. An empty role compares unequal to every real one, so such
            // rows add nothing to the count.
            rows += row.role == role ? 1 : 0;
        }
        EXPECT_EQ(rows, without_item.contains(role) ? 0 : 1) << role_name(role);
        // The lookup function has to agree with the table: it answers none for the three roles
        // above and for no other.
        EXPECT_EQ(linux_role_action(role) == LinuxAction::none, without_item.contains(role))
            << role_name(role);
    }
}

TEST(LinuxActions, EveryActionHasOneTarget) {
    // Starts at 1 to leave out none, which has no target and is checked after the loop.
    for (int i = 1; i <= static_cast<int>(last_action); ++i) {
        const auto action = static_cast<LinuxAction>(i);
        // Several rows may share an action as long as they agree on the target, since equal
        // targets collapse in the set. A size of 0 means the action has no row, and 2 means that
        // its rows disagree.
        std::set<LinuxActionTarget> targets;
        for (const LinuxActionRow& row : linux_actions()) {
            if (row.action == action) {
                targets.insert(row.target);
            }
        }
        EXPECT_EQ(targets.size(), 1u) << "action " << i;
        EXPECT_NE(linux_action_target(action), LinuxActionTarget::none) << "action " << i;
    }
    EXPECT_EQ(linux_action_target(LinuxAction::none), LinuxActionTarget::none);
}

TEST(LinuxActions, RolesAndTheirActions) {
    struct Case {
        MenuRole role;
        LinuxAction action;
        LinuxActionTarget target;
    };
    // Samples with at least one role for each of the targets core, application, webview and
    // window.
    const Case cases[] = {
        {MenuRole::About, LinuxAction::hand_to_core, LinuxActionTarget::core},
        {MenuRole::Quit, LinuxAction::hand_to_core, LinuxActionTarget::core},
        {MenuRole::Hide, LinuxAction::hide_application, LinuxActionTarget::application},
        {MenuRole::BringAllToFront, LinuxAction::show_application, LinuxActionTarget::application},
        {MenuRole::Paste, LinuxAction::paste, LinuxActionTarget::webview},
        {MenuRole::Maximize, LinuxAction::toggle_maximize, LinuxActionTarget::window},
        {MenuRole::CloseWindow, LinuxAction::close_window, LinuxActionTarget::window},
    };
    // Follows the two lookups in a row: the role gives an action, and that action gives the
    // target. Paste, for example, goes to the paste action and from there to the webview.
    for (const Case& c : cases) {
        EXPECT_EQ(linux_role_action(c.role), c.action) << role_name(c.role);
        EXPECT_EQ(linux_action_target(c.action), c.target) << role_name(c.role);
    }
}

// Each desktop action is a row no role runs, with a name of its own; each such row has an entry.
TEST(LinuxActions, DesktopActionsAreTheRowsWithoutARole) {
    std::set<std::string_view> names;
    std::set<LinuxAction> in_table;
    // insert reports false in its second member when the value is already present, so a repeated
    // name or action fails at the entry that repeats it.
    for (const DesktopActionEntry& entry : desktop_actions()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_TRUE(in_table.insert(entry.action).second) << entry.name;
        EXPECT_FALSE(entry.keys.empty()) << entry.name;
    }
    std::set<LinuxAction> without_role;
    for (const LinuxActionRow& row : linux_actions()) {
        if (!row.role) {
            without_role.insert(row.action);
        }
    }
    // Equality checks both directions: a table entry without a row of its own fails, and so does a
    // row without a role that has no entry.
    EXPECT_EQ(in_table, without_role);
}

TEST(LinuxActions, ReloadIsInViewWithItsKeys) {
    const DesktopActionEntry* reload = nullptr;
    for (const DesktopActionEntry& entry : desktop_actions()) {
        if (entry.action == LinuxAction::reload) {
            // The loop variable is a reference, so this is the address of the table's own element.
            // It is used after the loop, so the table must outlive the range expression.
            reload = &entry;
        }
    }
    // ASSERT rather than EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->place, MenuPlace::view);
    // Vectors compare in order, so swapping the two keys fails here as well.
    EXPECT_EQ(reload->keys, (std::vector<std::string_view>{"<Control>r", "F5"}));
    EXPECT_EQ(linux_action_target(LinuxAction::reload), LinuxActionTarget::webview);
}

MenuEntry item(MenuRole role) {
    return MenuEntry{make_role_item(role, "Tallyhop")};
}

// Without an id this is an ordinary submenu; the Window and Help menus are built with their fixed
// identifiers.
MenuEntry submenu(std::string title, std::vector<MenuEntry> entries,
                  std::optional<std::string> id = std::nullopt) {
    return MenuEntry{make_submenu(std::move(title), std::move(entries), std::move(id))};
}

// The shell's own menu, its titles in English or as a German page names them.
ApplicationMenu standard_menu(const std::array<std::string, 6>& titles) {
    return make_menu({
        submenu(titles[0], {item(MenuRole::About), item(MenuRole::Quit)}),
        submenu(titles[1], {item(MenuRole::CloseWindow)}),
        submenu(titles[2], {item(MenuRole::Undo), item(MenuRole::Copy)}),
        submenu(titles[3], {item(MenuRole::Fullscreen)}),
        submenu(titles[4], {item(MenuRole::Minimize), item(MenuRole::CloseWindow)},
                std::string(window_menu_id)),
        submenu(titles[5], {}, std::string(help_menu_id)),
    });
}

TEST(DesktopPlaces, FoundByRolesInAnyLanguage) {
    using enum MenuPlace;
    // One result per top-level entry, index for index. Window holds CloseWindow just as File does,
    // yet it gets no place.
    const std::vector<std::optional<MenuPlace>> expected{std::nullopt, file,         edit,
                                                         view,         std::nullopt, std::nullopt};
    EXPECT_EQ(desktop_places(standard_menu({"Tallyhop", "File", "Edit", "View", "Window", "Help"})),
              expected);
    EXPECT_EQ(desktop_places(standard_menu(
                  {"Tallyhop", "Datei", "Bearbeiten", "Ansicht", "Fenster", "Hilfe"})),
              expected);
}

TEST(DesktopPlaces, TitlesMeanNothingAndTheFirstSubmenuWins) {
    using enum MenuPlace;
    // The separator takes slot 0, so results stay aligned with entries. The submenu titled View
    // holds Copy and becomes edit. Tools holds Paste too, but edit is taken, so its Fullscreen
    // makes it view. More then finds view taken and becomes file through CloseWindow, which leaves
    // nothing for Window.
    const ApplicationMenu menu = make_menu({
        MenuEntry{make_separator()},
        submenu("View", {item(MenuRole::Copy)}),
        submenu("Tools", {item(MenuRole::Paste), item(MenuRole::Fullscreen)}),
        submenu("More", {item(MenuRole::Fullscreen), item(MenuRole::CloseWindow)}),
        submenu("Window", {item(MenuRole::CloseWindow)}, std::string(window_menu_id)),
    });
    EXPECT_EQ(desktop_places(menu), (std::vector<std::optional<MenuPlace>>{std::nullopt, edit, view,
                                                                           file, std::nullopt}));
    // Empty submenus hold no roles, so even the titles View and File earn no place.
    EXPECT_EQ(desktop_places(make_menu({submenu("View", {}), submenu("File", {})})),
              (std::vector<std::optional<MenuPlace>>{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace tallyhop::platform
