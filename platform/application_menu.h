// The menu bar model: submenus of standard role items, built in the core and mapped onto native
// menus by the platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/menu_role.h"

namespace tallyhop::platform {

// The identifiers of the submenus the system fills in (window list, help search).
inline constexpr std::string_view window_menu_id = "__tallyhop_window_menu__";
inline constexpr std::string_view help_menu_id = "__tallyhop_help_menu__";

// The next value of the process-wide identifier counter shared by menus, submenus and items:
// 1, 2, 3, ... for the life of the process. Thread-safe.
std::uint32_t next_menu_id();

struct AboutIcon {
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The About panel's values; only those present are shown.
struct AboutInfo {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::string> short_version;
    std::optional<std::string> copyright;
    std::optional<std::string> credits;
    std::optional<AboutIcon> icon;
};

struct MenuSeparator {
    std::string id;
};

struct MenuItem {
    std::string id;
    MenuRole role = MenuRole::Copy;
    std::string label;  // stored, with "&" markers
    std::optional<Accelerator> accelerator;
    bool enabled = true;
    std::optional<AboutInfo> about;  // About role only
};

struct MenuEntry;

struct Submenu {
    std::string id;
    std::string title;  // stored, with "&" markers
    bool enabled = true;
    std::vector<MenuEntry> entries;
};

struct MenuEntry {
    std::variant<MenuSeparator, MenuItem, Submenu> value;
};

struct ApplicationMenu {
    std::string id;
    std::vector<MenuEntry> entries;  // the menu bar's top-level entries, in order
};

// Menu elements with identifiers from the counter (or the one given).
MenuSeparator make_separator();
// A role item with the role's label and accelerator; the Hide, Quit and About labels carry
// `application_name`. A Separator role gives an item that the platform draws as a separator.
MenuItem make_role_item(MenuRole role, std::string_view application_name,
                        std::optional<AboutInfo> about = std::nullopt);
Submenu make_submenu(std::string title, std::vector<MenuEntry> entries,
                     std::optional<std::string> id = std::nullopt);
ApplicationMenu make_menu(std::vector<MenuEntry> entries);

// The label as shown where there are no mnemonics: "&&" shows as "&", any other "&" goes.
std::string displayed_label(std::string_view stored);
// The label with GTK mnemonics: "&" marks become "_", "&&" shows as "&", a literal "_" is doubled.
std::string gtk_mnemonic_label(std::string_view stored);

// The item with this identifier anywhere in the menu; null when none.
const MenuItem* find_menu_item(const ApplicationMenu& menu, std::string_view id);

// The Window and Help submenus, looked for among the top-level entries only.
const Submenu* find_window_menu(const ApplicationMenu& menu);
const Submenu* find_help_menu(const ApplicationMenu& menu);

}  // namespace tallyhop::platform
