/*
 * Builds the menu bar as a nested value; installing it is left to the caller. Helpers return one
 * submenu each, an `entry` overload wraps each piece into the single type that entry lists take,
 * and build_default_menu collects the submenus in display order and hands them to
 * platform::make_menu, whose Result it returns unchanged. The About values travel inside the About
 * role item of the application submenu.
 */
#include "services/core/default_menu.h"

#include "config/shell_config.h"

namespace tallyhop::services {
namespace {

// The three overloads let one braced list mix items, separators and submenus, because every
// element becomes a MenuEntry. The argument is taken by value and moved, so a whole submenu passes
// through without a deep copy.
platform::MenuEntry entry(platform::MenuItem item) {
    return platform::MenuEntry{std::move(item)};
}
platform::MenuEntry entry(platform::MenuSeparator separator) {
    return platform::MenuEntry{std::move(separator)};
}
platform::MenuEntry entry(platform::Submenu submenu) {
    return platform::MenuEntry{std::move(submenu)};
}

platform::Submenu application_submenu(const config::ShellConfig& config, const std::string& name) {
    return platform::make_submenu(
        config.package_identity().name,
        {
            entry(platform::make_role_item(platform::MenuRole::About, name,
                                           default_about_info(config))),
            entry(platform::make_separator()),
            entry(platform::make_role_item(platform::MenuRole::Services, name)),
            entry(platform::make_separator()),
            entry(platform::make_role_item(platform::MenuRole::Hide, name)),
            entry(platform::make_role_item(platform::MenuRole::HideOthers, name)),
            entry(platform::make_separator()),
            entry(platform::make_role_item(platform::MenuRole::Quit, name)),
        });
}

platform::Submenu edit_submenu(const std::string& name) {
    return platform::make_submenu(
        "Edit", {
                    entry(platform::make_role_item(platform::MenuRole::Undo, name)),
                    entry(platform::make_role_item(platform::MenuRole::Redo, name)),
                    entry(platform::make_separator()),
                    entry(platform::make_role_item(platform::MenuRole::Cut, name)),
                    entry(platform::make_role_item(platform::MenuRole::Copy, name)),
                    entry(platform::make_role_item(platform::MenuRole::Paste, name)),
                    entry(platform::make_role_item(platform::MenuRole::SelectAll, name)),
                });
}

// Passes window_menu_id as the submenu's id, where the Edit submenu leaves that argument out. Code
// that looks for this submenu by its fixed id depends on it being kept.
platform::Submenu window_submenu(const std::string& name) {
    return platform::make_submenu(
        "Window",
        {
            entry(platform::make_role_item(platform::MenuRole::Minimize, name)),
            entry(platform::make_role_item(platform::MenuRole::Maximize, name)),
            entry(platform::make_separator()),
            entry(platform::make_role_item(platform::MenuRole::CloseWindow, name)),
        },
        std::string(platform::window_menu_id));
}

}  // namespace

platform::AboutInfo default_about_info(const config::ShellConfig& config) {
    const auto& identity = config.package_identity();
    platform::AboutInfo about;
    about.name = identity.name;
    about.version = identity.version.to_string();
    about.copyright = config.packaging().copyright;
    return about;
}

Result<platform::ApplicationMenu> build_default_menu(const config::ShellConfig& config,
                                                     std::string display_name) {
    // Entries are pushed one at a time so that each is moved in; the elements of a braced list are
    // const and would be copied, nested submenus included.
    std::vector<platform::MenuEntry> entries;
    entries.push_back(entry(application_submenu(config, display_name)));
    entries.push_back(entry(platform::make_submenu(
        "File", {entry(platform::make_role_item(platform::MenuRole::CloseWindow, display_name))})));
    entries.push_back(entry(edit_submenu(display_name)));
    entries.push_back(entry(platform::make_submenu(
        "View", {entry(platform::make_role_item(platform::MenuRole::Fullscreen, display_name))})));
    entries.push_back(entry(window_submenu(display_name)));
    // Help starts with no entries of its own, but it is still pushed, under its fixed id, so the
    // bar ends with an empty Help submenu.
    entries.push_back(
        entry(platform::make_submenu("Help", {}, std::string(platform::help_menu_id))));
    return platform::make_menu(std::move(entries));
}

}  // namespace tallyhop::services
