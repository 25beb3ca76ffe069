// The menu model: displayed labels, roles and their bindings, item ids, the window and help menus.
#include "platform/application_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace tallyhop::platform {
namespace {

// A single & marks the next character as the mnemonic, && stands for a literal ampersand, and a
// lone & at the end is dropped. In "&&&Save" the first two become "&" and the third marks the S,
// which gives "&Save" on display and "&_Save" for GTK. GTK uses the underscore as its own marker,
// so a literal one has to be doubled, as in "snake__case".
TEST(MenuLabels, DisplayedLabelDropsMarkersAndKeepsDoubledAmpersands) {
    struct Case {
        const char* stored;
        const char* displayed;
        const char* gtk;
    };
    const Case cases[] = {
        {"Select &All", "Select All", "Select _All"},
        {"Cu&t", "Cut", "Cu_t"},
        {"C&lose Window", "Close Window", "C_lose Window"},
        {"Tom && Jerry", "Tom & Jerry", "Tom & Jerry"},
        {"&&&Save", "&Save", "&_Save"},
        {"A&&&&B", "A&&B", "A&&B"},
        {"trailing&", "trailing", "trailing"},
        {"snake_case", "snake_case", "snake__case"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::displayed_label(c.stored), c.displayed) << c.stored;
        EXPECT_EQ(platform::gtk_mnemonic_label(c.stored), c.gtk) << c.stored;
    }
}

// Quit, Hide and About append the name after a space, and a name that is empty or blank leaves no
// trailing space behind. Copy ignores the name and keeps its & marker, so role_label returns the
// stored form of a label, not the displayed one.
TEST(MenuLabels, ApplicationNameIsAddedAndTrimmed) {
    EXPECT_EQ(platform::role_label(platform::MenuRole::Quit, "Tallyhop"), "Quit Tallyhop");
    EXPECT_EQ(platform::role_label(platform::MenuRole::Hide, "Tallyhop"), "Hide Tallyhop");
    EXPECT_EQ(platform::role_label(platform::MenuRole::About, "Tallyhop"), "About Tallyhop");
    EXPECT_EQ(platform::role_label(platform::MenuRole::About, ""), "About");
    EXPECT_EQ(platform::role_label(platform::MenuRole::Quit, ""), "Quit");
    EXPECT_EQ(platform::role_label(platform::MenuRole::Hide, " "), "Hide");
    EXPECT_EQ(platform::role_label(platform::MenuRole::Copy, "Tallyhop"), "&Copy");
}

// Each role's enumerator value must equal its index in this list, from 0 for Separator to 17 for
// BringAllToFront. Inserting or moving a role therefore means changing the list and the loop bound
// together. Lookup is case-sensitive, so "copy" finds nothing.
TEST(MenuRoles, NamesRoundTripInDeclarationOrder) {
    const char* names[] = {
        "Separator", "Copy",        "Cut",      "Paste",      "SelectAll", "Undo",
        "Redo",      "Minimize",    "Maximize", "Fullscreen", "Hide",      "HideOthers",
        "ShowAll",   "CloseWindow", "Quit",     "About",      "Services",  "BringAllToFront"};
    for (int i = 0; i < 18; ++i) {
        auto role = platform::role_from_name(names[i]);
        ASSERT_TRUE(role.has_value()) << names[i];
        EXPECT_EQ(static_cast<int>(*role), i);
        EXPECT_EQ(platform::role_name(*role), names[i]);
    }
    EXPECT_FALSE(platform::role_from_name("copy").has_value());
}

// The meta bit is replaced by command when the accelerator is built, so two accelerators written
// either way compare equal. The GTK form writes both command and control as <Control>, puts Shift
// before Control and Control before Alt, and lowers a letter key while "F11" keeps its case.
TEST(MenuRoles, MetaMergesIntoCommand) {
    platform::Accelerator a("Q", platform::modifier_meta | platform::modifier_shift);
    EXPECT_EQ(a.modifiers(), platform::modifier_command | platform::modifier_shift);
    EXPECT_EQ(a, platform::Accelerator("Q", platform::modifier_command | platform::modifier_shift));
    EXPECT_EQ(a.key_equivalent(), "q");
    EXPECT_EQ(platform::gtk_accelerator(a), "<Shift><Control>q");
    EXPECT_EQ(platform::gtk_accelerator(platform::Accelerator("F11", 0)), "F11");
    EXPECT_EQ(platform::gtk_accelerator(platform::Accelerator(
                  "K", platform::modifier_option | platform::modifier_control)),
              "<Control><Alt>k");
}

// A role without a Linux binding yields nullopt rather than an empty string, so callers have to
// check before using the result.
TEST(MenuRoles, LinuxBindings) {
    EXPECT_EQ(platform::linux_accelerator(platform::MenuRole::CloseWindow), "<Control>w");
    EXPECT_EQ(platform::linux_accelerator(platform::MenuRole::Quit), "<Control>q");
    EXPECT_EQ(platform::linux_accelerator(platform::MenuRole::Copy), "<Control>c");
    EXPECT_EQ(platform::linux_accelerator(platform::MenuRole::Redo), "<Shift><Control>z");
    EXPECT_EQ(platform::linux_accelerator(platform::MenuRole::Fullscreen), "F11");
    EXPECT_FALSE(platform::linux_accelerator(platform::MenuRole::Hide).has_value());
    EXPECT_FALSE(platform::linux_accelerator(platform::MenuRole::HideOthers).has_value());
    EXPECT_FALSE(platform::linux_accelerator(platform::MenuRole::Maximize).has_value());
}

TEST(MenuIds, CounterIsSharedAndUniqueAcrossThreads) {
    // The counter's value depends on what ran earlier in the process, so the expected ids are
    // counted from this first draw. Nothing else may take an id until the check for first + 5.
    std::uint32_t first = platform::next_menu_id();
    auto separator = platform::make_separator();
    auto item = platform::make_role_item(platform::MenuRole::Copy, "X");
    auto submenu = platform::make_submenu("S", {});
    auto menu = platform::make_menu({});
    EXPECT_EQ(separator.id, std::to_string(first + 1));
    EXPECT_EQ(item.id, std::to_string(first + 2));
    EXPECT_EQ(submenu.id, std::to_string(first + 3));
    EXPECT_EQ(menu.id, std::to_string(first + 4));
    EXPECT_EQ(platform::make_submenu("W", {}, std::string(platform::window_menu_id)).id,
              platform::window_menu_id);
    EXPECT_EQ(platform::next_menu_id(), first + 5);  // a fixed id takes no number

    // Each thread appends to its own vector, so the id counter is the only thing the threads
    // contend for.
    std::vector<std::uint32_t> seen[4];
    std::vector<std::thread> threads;
    for (auto& ids : seen) {
        threads.emplace_back([&ids] {
            for (int i = 0; i < 1000; ++i) {
                ids.push_back(platform::next_menu_id());
            }
        });
    }
    // The vectors may be read only after the joins, which also order the threads' writes before
    // the reads below.
    for (auto& t : threads) {
        t.join();
    }
    std::set<std::uint32_t> all;
    for (const auto& ids : seen) {
        all.insert(ids.begin(), ids.end());
    }
    // Four threads draw 1000 ids each; an id handed out twice would collapse in the set and leave
    // fewer than 4000.
    EXPECT_EQ(all.size(), 4000u);
}

TEST(MenuIds, WindowAndHelpMenusAreFoundAtTopLevelOnly) {
    auto nested =
        platform::make_submenu("Nested", {platform::MenuEntry{platform::make_submenu(
                                              "Win", {}, std::string(platform::window_menu_id))},
                                          platform::MenuEntry{platform::make_submenu(
                                              "Hlp", {}, std::string(platform::help_menu_id))}});
    platform::ApplicationMenu menu = platform::make_menu({platform::MenuEntry{std::move(nested)}});
    EXPECT_EQ(platform::find_window_menu(menu), nullptr);
    EXPECT_EQ(platform::find_help_menu(menu), nullptr);

    // A top-level item carrying the id is not a submenu and is ignored.
    platform::MenuItem impostor = platform::make_role_item(platform::MenuRole::Copy, "");
    impostor.id = std::string(platform::window_menu_id);
    menu.entries.push_back(platform::MenuEntry{impostor});
    EXPECT_EQ(platform::find_window_menu(menu), nullptr);

    // The real window menu is added behind the plain item with the same id, so the search has to
    // go past that item instead of stopping at the first matching id.
    menu.entries.push_back(platform::MenuEntry{
        platform::make_submenu("Window", {}, std::string(platform::window_menu_id))});
    menu.entries.push_back(platform::MenuEntry{
        platform::make_submenu("Help", {}, std::string(platform::help_menu_id))});
    // ASSERT_NE ends the test on a null result, before the next line would dereference it.
    ASSERT_NE(platform::find_window_menu(menu), nullptr);
    EXPECT_EQ(platform::find_window_menu(menu)->title, "Window");
    ASSERT_NE(platform::find_help_menu(menu), nullptr);
    EXPECT_EQ(platform::find_help_menu(menu)->title, "Help");
}

}  // namespace
}  // namespace tallyhop::platform
