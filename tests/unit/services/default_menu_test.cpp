// The default menu bar the menu service builds: the six standard submenus and their items.
#include "services/core/default_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/shell_config.h"

namespace tallyhop::services {
namespace {

// What a submenu's entries look like: role names, "-" for separators.
std::vector<std::string> shape(const platform::Submenu& submenu) {
    // An item reads as role, label and, if it has one, accelerator, joined by "|": "Quit|Quit
    // Tallyhop|Command+Q", but "Maximize|Zoom" without a shortcut. Role and label are both kept
    // because they can differ, as in that last case.
    std::vector<std::string> out;
    for (const auto& e : submenu.entries) {
        if (std::holds_alternative<platform::MenuSeparator>(e.value)) {
            out.push_back("-");
        } else if (const auto* item = std::get_if<platform::MenuItem>(&e.value)) {
            std::string text(platform::role_name(item->role));
            text += "|" + platform::displayed_label(item->label);
            if (item->accelerator) {
                text += "|" + item->accelerator->to_string();
            }
            out.push_back(text);
        } else {
            // A nested submenu gets a marker of its own, so an unexpected one makes the comparison
            // fail instead of being skipped.
            out.push_back("submenu");
        }
    }
    return out;
}

TEST(DefaultMenu, HasTheSixStandardSubmenus) {
    // No embedded files are supplied, so the name and version expected below come from what the
    // configuration builder provides by itself.
    auto config = config::build_shell_config(config::EmbeddedFiles{});
    ASSERT_TRUE(config.has_value()) << config.error().message;
    auto menu = services::build_default_menu(*config, "Tallyhop");
    ASSERT_TRUE(menu.has_value());
    // Stops the test on a wrong count, as the checks below index 0 to 5 without looking.
    ASSERT_EQ(menu->entries.size(), 6u);
    // Points into menu's own entries, so menu must stay alive and unchanged while subs is used.
    std::vector<const platform::Submenu*> subs;
    for (const auto& e : menu->entries) {
        subs.push_back(std::get_if<platform::Submenu>(&e.value));
        // get_if gives null for an entry that is not a submenu, so this must stop the test before
        // the pointer is used.
        ASSERT_NE(subs.back(), nullptr);
        EXPECT_TRUE(subs.back()->enabled);
    }
    EXPECT_EQ(subs[0]->title, "Tallyhop");
    EXPECT_EQ(
        shape(*subs[0]),
        (std::vector<std::string>{
            "About|About Tallyhop", "-", "Services|Services", "-", "Hide|Hide Tallyhop|Command+H",
            "HideOthers|Hide Others|Option+Command+H", "-", "Quit|Quit Tallyhop|Command+Q"}));
    EXPECT_EQ(subs[1]->title, "File");
    EXPECT_EQ(shape(*subs[1]), (std::vector<std::string>{"CloseWindow|Close Window|Command+W"}));
    EXPECT_EQ(subs[2]->title, "Edit");
    EXPECT_EQ(shape(*subs[2]), (std::vector<std::string>{
                                   "Undo|Undo|Command+Z", "Redo|Redo|Shift+Command+Z", "-",
                                   "Cut|Cut|Command+X", "Copy|Copy|Command+C",
                                   "Paste|Paste|Command+V", "SelectAll|Select All|Command+A"}));
    EXPECT_EQ(subs[3]->title, "View");
    EXPECT_EQ(shape(*subs[3]),
              (std::vector<std::string>{"Fullscreen|Toggle Full Screen|Control+Command+F"}));
    EXPECT_EQ(subs[4]->title, "Window");
    // Window and Help carry fixed ids besides their titles.
    EXPECT_EQ(subs[4]->id, platform::window_menu_id);
    EXPECT_EQ(shape(*subs[4]),
              (std::vector<std::string>{"Minimize|Minimize|Command+M", "Maximize|Zoom", "-",
                                        "CloseWindow|Close Window|Command+W"}));
    EXPECT_EQ(subs[5]->title, "Help");
    EXPECT_EQ(subs[5]->id, platform::help_menu_id);
    // Help is present although it has no entries, and it counts towards the six.
    EXPECT_TRUE(subs[5]->entries.empty());
    // Compares addresses: the finder must return the submenu inside this menu, not a copy or one
    // that looks alike.
    EXPECT_EQ(platform::find_window_menu(*menu), subs[4]);
    EXPECT_EQ(platform::find_help_menu(*menu), subs[5]);

    // Entry 0 is the About item, which also carries the data for the about panel. Only name and
    // version are filled in; the optional fields stay unset rather than becoming empty strings.
    const auto& about = std::get<platform::MenuItem>(subs[0]->entries[0].value);
    ASSERT_TRUE(about.about.has_value());
    EXPECT_EQ(about.about->name, "Tallyhop");
    EXPECT_EQ(about.about->version, "1.0.0");
    EXPECT_FALSE(about.about->copyright.has_value());
    EXPECT_FALSE(about.about->short_version.has_value());
    EXPECT_FALSE(about.about->credits.has_value());
    EXPECT_FALSE(about.about->icon.has_value());
}

// With an empty name the space before it must go too: "Hide", not "Hide ". The submenu's title
// can't be empty in the same way and is still "Tallyhop", so it doesn't come from the name
// argument alone.
TEST(DefaultMenu, WithoutADisplayNameTheLabelsHaveNoTrailingSpace) {
    auto config = config::build_shell_config(config::EmbeddedFiles{});
    ASSERT_TRUE(config.has_value());
    auto menu = services::build_default_menu(*config, "");
    ASSERT_TRUE(menu.has_value());
    const auto& app = std::get<platform::Submenu>(menu->entries[0].value);
    EXPECT_EQ(app.title, "Tallyhop");
    // Positions count separators: About is 0, Hide is 4 after Services and two separators, and
    // Quit is 7.
    EXPECT_EQ(std::get<platform::MenuItem>(app.entries[0].value).label, "About");
    EXPECT_EQ(std::get<platform::MenuItem>(app.entries[4].value).label, "Hide");
    EXPECT_EQ(std::get<platform::MenuItem>(app.entries[7].value).label, "Quit");
}

}  // namespace
}  // namespace tallyhop::services
