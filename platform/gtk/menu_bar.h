// The application menu as a GMenuModel menu bar: one application action per role item, with the
// item's Linux key binding, and the desktop actions with their items and keys.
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
    // The Linux action of the chosen item or key, and the menu item's identifier ("" for a
    // desktop action).
    using Perform = std::function<void(platform::LinuxAction action, std::string_view item_id)>;

    // Registers the actions on `application`; `perform` runs when an item is chosen or a key
    // pressed. The menu is shown in its Linux layout and the user's language
    // (platform/linux_menu.h), the role labels with `application_name`; the desktop actions
    // (reload, print, find, zoom, back and forward) get their keys, and their items in the
    // submenus that hold their places (platform/desktop_actions.h): Linux users expect them.
    static Result<std::unique_ptr<MenuBar>> build(GtkApplication* application,
                                                  std::string application_name,
                                                  const platform::ApplicationMenu& menu,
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

    MenuBar(GtkApplication* application, std::string application_name, Perform perform);
    GMenu* build_submenu(const platform::Submenu& submenu);
    void add_desktop_actions();
    void add_desktop_items(GMenu* menu, platform::MenuPlace place);
    void add_item(GMenu* section, const platform::MenuItem& item);
    static void activate_cb(GSimpleAction*, GVariant*, gpointer action);
    static void desktop_action_cb(GSimpleAction*, GVariant*, gpointer entry);

    GtkApplication* m_application;
    std::string m_application_name;
    Perform m_perform;
    GObjectPtr<GMenu> m_model;
    std::vector<std::unique_ptr<Action>> m_actions;
};

}  // namespace tallyhop::platform::gtk
