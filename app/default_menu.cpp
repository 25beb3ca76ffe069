#include "app/default_menu.h"

#include "config/shell_config.h"

namespace tallyhop::app {
namespace {

// The overloads wrap their argument in the one MenuEntry type, so items, separators and submenus
// can stand in the same list.
MenuEntry entry(MenuItem item) {
    return MenuEntry{std::move(item)};
}
MenuEntry entry(MenuSeparator separator) {
    return MenuEntry{std::move(separator)};
}
MenuEntry entry(Submenu submenu) {
    return MenuEntry{std::move(submenu)};
}

Submenu application_submenu(const config::ShellConfig& config, const std::string& name) {
    // The title is the package name, while the role items get `name`, the caller's display name;
    // the two may differ.
    return make_submenu(
        config.package_identity().name,
        {
            entry(make_role_item(MenuRole::About, name, default_about_info(config))),
            entry(make_separator()),
            entry(make_role_item(MenuRole::Services, name)),
            entry(make_separator()),
            entry(make_role_item(MenuRole::Hide, name)),
            entry(make_role_item(MenuRole::HideOthers, name)),
            entry(make_separator()),
            entry(make_role_item(MenuRole::Quit, name)),
        });
}

Submenu edit_submenu(const std::string& name) {
    return make_submenu("Edit", {
                                    entry(make_role_item(MenuRole::Undo, name)),
                                    entry(make_role_item(MenuRole::Redo, name)),
                                    entry(make_separator()),
                                    entry(make_role_item(MenuRole::Cut, name)),
                                    entry(make_role_item(MenuRole::Copy, name)),
                                    entry(make_role_item(MenuRole::Paste, name)),
                                    entry(make_role_item(MenuRole::SelectAll, name)),
                                });
}

Submenu window_submenu(const std::string& name) {
    // The fixed identifier marks this submenu for the platform, which looks for the Window menu
    // when the menu bar is installed.
    return make_submenu("Window",
                        {
                            entry(make_role_item(MenuRole::Minimize, name)),
                            entry(make_role_item(MenuRole::Maximize, name)),
                            entry(make_separator()),
                            entry(make_role_item(MenuRole::CloseWindow, name)),
                        },
                        std::string(window_menu_id));
}

}  // namespace

AboutInfo default_about_info(const config::ShellConfig& config) {
    const auto& identity = config.package_identity();
    // Fields not set here keep the defaults of AboutInfo.
    AboutInfo about;
    about.name = identity.name;
    about.version = identity.version.to_string();
    about.copyright = config.packaging().copyright;
    return about;
}

Result<ApplicationMenu> build_default_menu(const config::ShellConfig& config,
                                           std::string display_name) {
    std::vector<MenuEntry> entries;
    // Order here is order in the menu bar. The application submenu goes first because macOS treats
    // the first one as the application menu.
    entries.push_back(entry(application_submenu(config, display_name)));
    entries.push_back(
        entry(make_submenu("File", {entry(make_role_item(MenuRole::CloseWindow, display_name))})));
    entries.push_back(entry(edit_submenu(display_name)));
    entries.push_back(
        entry(make_submenu("View", {entry(make_role_item(MenuRole::Fullscreen, display_name))})));
    entries.push_back(entry(window_submenu(display_name)));
    // Has no items of its own, yet carries an identifier so that the platform can find it as the
    // Help menu.
    entries.push_back(entry(make_submenu("Help", {}, std::string(help_menu_id))));
    return make_menu(std::move(entries));
}

}  // namespace tallyhop::app
