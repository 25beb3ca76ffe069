// The menu as a Linux menu bar shows it: About in Help, no Mac-only items, a mnemonic on every
// label, in the user's language.
#include "platform/linux_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/catalogue_fixture.h"
#include "platform/translation.h"

namespace tallyhop::platform {
namespace {

MenuEntry item(MenuRole role) {
    return MenuEntry{make_role_item(role, "Tallyhop")};
}

// The menu model allocates identifiers from a shared counter, so helpers like this are called
// before a test starts to watch that counter.
MenuEntry separator() {
    return MenuEntry{make_separator()};
}

// The roles of a submenu's items, "-" for a separator.
std::vector<std::string> roles_of(const MenuEntry& entry) {
    // The entry must hold a submenu, since std::get throws for any other alternative. Inside it,
    // whatever is not a menu item shows as "-", a nested submenu included.
    std::vector<std::string> roles;
    for (const MenuEntry& inner : std::get<Submenu>(entry.value).entries) {
        const auto* found = std::get_if<MenuItem>(&inner.value);
        roles.emplace_back(found != nullptr ? role_name(found->role) : "-");
    }
    return roles;
}

// A menu in the Mac's order, with About, Services and HideOthers in the application menu. The Help
// entries are a parameter because the layout treats an empty Help menu differently from a filled
// one.
ApplicationMenu mac_menu(std::vector<MenuEntry> help_entries) {
    return make_menu({
        MenuEntry{make_submenu(
            "Tallyhop",
            {item(MenuRole::About), separator(), item(MenuRole::Services), separator(),
             item(MenuRole::Hide), item(MenuRole::HideOthers), separator(), item(MenuRole::Quit)})},
        MenuEntry{make_submenu("Edit", {item(MenuRole::Undo), item(MenuRole::Redo)})},
        MenuEntry{make_submenu("Help", std::move(help_entries), std::string(help_menu_id))},
    });
}

TEST(LinuxMenu, AboutMovesToHelpAndMacOnlyItemsGo) {
    const ApplicationMenu menu = mac_menu({});
    // Read from the model before the layout runs, to show further down that About was moved with
    // its identifier and not built anew.
    const std::string about_id =
        std::get<MenuItem>(std::get<Submenu>(menu.entries[0].value).entries[0].value).id;
    // Two calls enclose the layout. If the first gives 40, the second must give 41; an identifier
    // taken in between would make it 42.
    const std::uint32_t before = next_menu_id();
    const ApplicationMenu shown = linux_menu_layout(menu);
    EXPECT_EQ(next_menu_id(), before + 1) << "the layout takes no identifiers of the model's";

    // Eight entries become five: About moves away, Services and HideOthers are dropped, and the
    // separators stay where they were, even at the start and next to each other.
    EXPECT_EQ(roles_of(shown.entries[0]),
              (std::vector<std::string>{"-", "-", "Hide", "-", "Quit"}));
    EXPECT_EQ(roles_of(shown.entries[1]), (std::vector<std::string>{"Undo", "Redo"}));
    // Help was empty, so About stands alone with no separator after it.
    EXPECT_EQ(roles_of(shown.entries[2]), (std::vector<std::string>{"About"}));
    const auto& help = std::get<Submenu>(shown.entries[2].value);
    // The same identifier as in the model, so a click on the moved item still names the item the
    // model knows.
    EXPECT_EQ(std::get<MenuItem>(help.entries[0].value).id, about_id);
    EXPECT_EQ(help.id, help_menu_id);
    EXPECT_EQ(shown.id, menu.id);
}

// Existing Help items are pushed below About and set off by a separator.
TEST(LinuxMenu, AboutComesFirstInAHelpMenuWithItemsAndStaysWithoutOne) {
    EXPECT_EQ(roles_of(linux_menu_layout(mac_menu({item(MenuRole::ShowAll)})).entries[2]),
              (std::vector<std::string>{"About", "-", "ShowAll"}));

    // Nowhere to move About to: it stays in place and is not lost.
    const ApplicationMenu no_help = make_menu(
        {MenuEntry{make_submenu("Tallyhop", {item(MenuRole::About), item(MenuRole::Quit)})}});
    EXPECT_EQ(roles_of(linux_menu_layout(no_help).entries[0]),
              (std::vector<std::string>{"About", "Quit"}));
}

TEST(LinuxMenu, MacOnlyItemsGoFromNestedSubmenusToo) {
    // Services sits two levels down, so a layout that filtered only the top submenus would leave
    // it in.
    const ApplicationMenu menu = make_menu({MenuEntry{make_submenu(
        "Tools",
        {MenuEntry{make_submenu("More", {item(MenuRole::Services), item(MenuRole::Copy)})}})}});
    const ApplicationMenu shown = linux_menu_layout(menu);
    const auto& tools = std::get<Submenu>(shown.entries[0].value);
    EXPECT_EQ(roles_of(tools.entries[0]), (std::vector<std::string>{"Copy"}));
}

TEST(LinuxMenu, StandardItemsShowTheirLinuxLabel) {
    struct Case {
        MenuRole role;
        std::string english;
    };
    const Case cases[] = {
        {MenuRole::Undo, "&Undo"},
        {MenuRole::Redo, "&Redo"},
        {MenuRole::Quit, "&Quit Tallyhop"},
        {MenuRole::About, "&About Tallyhop"},
        {MenuRole::Hide, "&Hide Tallyhop"},
        {MenuRole::Maximize, "Ma&ximize"},  // the Mac's "Zoom" is maximising
        {MenuRole::Fullscreen, "Toggle &Full Screen"},
        {MenuRole::CloseWindow, "C&lose Window"},
        {MenuRole::Copy, "&Copy"},
    };
    // The label comes from the role and the application's name. The untranslated catalogue leaves
    // the English text, where the ampersand marks the mnemonic letter.
    for (const Case& c : cases) {
        EXPECT_EQ(linux_item_label(make_role_item(c.role, "Tallyhop"), "Tallyhop", untranslated()),
                  c.english)
            << role_name(c.role);
    }
    // The model keeps the Mac's labels.
    EXPECT_EQ(make_role_item(MenuRole::Undo, "Tallyhop").label, "Undo");
    // Zoom in the model and Ma&ximize on Linux: the Linux text is worked out when shown and never
    // written back.
    EXPECT_EQ(make_role_item(MenuRole::Maximize, "Tallyhop").label, "Zoom");
}

TEST(LinuxMenu, LabelsInTheUserLanguageKeepTheNameWhereTheCatalogueSaysAndOwnLabelsStay) {
    // Keys are the English Linux labels, mnemonic and {application} placeholder included, so the
    // lookup has to come before the name is filled in. The German text for Quit puts the name
    // first, which gives "Tallyhop &beenden".
    const Catalogue german({{"&Quit {application}", "{application} &beenden"},
                            {"&Undo", "&R\u00fcckg\u00e4ngig"},
                            {"&Edit", "&Bearbeiten"},
                            {"&Copy", "&Kopieren"}});
    EXPECT_EQ(linux_item_label(make_role_item(MenuRole::Quit, "Tallyhop"), "Tallyhop", german),
              "Tallyhop &beenden");
    EXPECT_EQ(linux_item_label(make_role_item(MenuRole::Undo, "Tallyhop"), "Tallyhop", german),
              "&R\u00fcckg\u00e4ngig");
    // An application without a name: no stray space.
    EXPECT_EQ(linux_item_label(make_role_item(MenuRole::Quit, ""), "", german), "&beenden");

    // The item keeps the Copy role throughout while its label changes, so the label alone decides
    // whether the catalogue applies.
    MenuItem own = make_role_item(MenuRole::Copy, "Tallyhop");
    own.label = "Copy &link";  // a page's own label: not the catalogue's
    EXPECT_EQ(linux_item_label(own, "Tallyhop", german), "Copy &link");
    // This label differs from the model's plain "Copy" by its mnemonic, yet it still counts as the
    // standard text and is translated.
    own.label = "&Copy";  // the standard text, as the catalogue knows it
    EXPECT_EQ(linux_item_label(own, "Tallyhop", german), "&Kopieren");

    // The stored title has no mnemonic but the catalogue's key does, so the mnemonic must be in
    // place before the lookup.
    EXPECT_EQ(linux_title("Edit", german), "&Bearbeiten");
}

TEST(LinuxMenu, EveryTitleHasAMnemonic) {
    // The mnemonic goes before the first letter, except that a title with an ampersand of its own,
    // such as R&D, and an empty title are left as they are.
    const std::pair<std::string_view, std::string> cases[] = {
        {"File", "&File"}, {"Edit", "&Edit"},         {"View", "&View"}, {"Window", "&Window"},
        {"Help", "&Help"}, {"Tallyhop", "&Tallyhop"}, {"R&D", "R&D"},    {"", ""},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(linux_title(stored, untranslated()), shown) << stored;
    }
}

TEST(LinuxMenu, EveryRoleWithALinuxItemHasOneMnemonic) {
    for (int index = 0; index <= static_cast<int>(MenuRole::BringAllToFront); ++index) {
        const auto role = static_cast<MenuRole>(index);
        const std::string label = role_linux_label(role, "Tallyhop", untranslated());
        // The same three roles for which the layout has no Linux item.
        if (role == MenuRole::Separator || role == MenuRole::Services ||
            role == MenuRole::HideOthers) {
            EXPECT_EQ(label, "") << role_name(role);
            // Needed as well as the check above: back() on an empty string is undefined behaviour.
            continue;
        }
        // Exactly one ampersand, and not as the last character, because it marks the letter that
        // follows it.
        EXPECT_EQ(std::count(label.begin(), label.end(), '&'), 1) << label;
        EXPECT_NE(label.back(), '&') << label;
    }
}

}  // namespace
}  // namespace tallyhop::platform
