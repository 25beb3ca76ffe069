// The application menu as a GMenuModel menu bar: one application action per role item, with the
// item's Linux key binding.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/application_menu.h"
#include "platform/desktop_actions.h"
#include "platform/gtk/gobject_ptr.h"

namespace tallyhop::platform::gtk {

class MenuBar {
public:
    using Activate = std::function<void(platform::MenuRole role, std::string_view item_id)>;
    using Perform = std::function<void(platform::DesktopAction action)>;

    // Registers the actions on `application`; `activate` runs when an item is chosen. The menu is
    // shown in its Linux layout and the user's language (platform/linux_menu.h), the role labels
    // with `application_name`. A top-level
    // "View" menu also gets Reload (Ctrl+R, F5), which runs `reload`, and the desktop actions
    // (print, find, zoom, back and forward) get their items and keys, running `perform`: Linux
    // users expect them.
    static Result<std::unique_ptr<MenuBar>> build(GtkApplication* application,
                                                  std::string application_name,
                                                  const platform::ApplicationMenu& menu,
                                                  Activate activate, std::function<void()> reload,
                                                  Perform perform);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    GMenuModel* model() const { return G_MENU_MODEL(m_model.get()); }

    // Whether the key runs Quit or Close Window: those keys never go to the page first, so a page
    // cannot keep the user from closing the window. Back and forward come first as well (see
    // DesktopActionEntry::before_page).
    bool is_reserved_key(guint keyval, GdkModifierType state) const;

private:
    struct Action {
        MenuBar* owner;
        platform::MenuRole role;
        std::string item_id;
        std::string name;
    };

    MenuBar(GtkApplication* application, std::string application_name, Activate activate,
            std::function<void()> reload, Perform perform);
    GMenu* build_submenu(const platform::Submenu& submenu);
    void add_reload(GMenu* menu);
    void add_desktop_actions();
    void add_desktop_items(GMenu* menu, std::string_view title);
    void add_item(GMenu* section, const platform::MenuItem& item);
    static void activate_cb(GSimpleAction*, GVariant*, gpointer action);
    static void reload_cb(GSimpleAction*, GVariant*, gpointer self);
    static void desktop_action_cb(GSimpleAction*, GVariant*, gpointer entry);

    GtkApplication* m_application;
    std::string m_application_name;
    Activate m_activate;
    std::function<void()> m_reload;
    Perform m_perform;
    bool m_has_reload = false;
    GObjectPtr<GMenu> m_model;
    std::vector<std::unique_ptr<Action>> m_actions;
};

}  // namespace tallyhop::platform::gtk
