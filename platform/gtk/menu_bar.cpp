/*
 * Turns the application menu into a GMenu whose items name actions registered on the
 * GtkApplication, so choosing an item and pressing its key reach the same handler. build()
 * registers the desktop actions, lays the menu out for Linux, then builds each top-level submenu
 * and adds the desktop items that belong in it. Both kinds of action end in m_perform, one by way
 * of the item's role, the other by way of the desktop action table. The registered actions hold
 * raw pointers into the MenuBar, so its destructor takes them off the application again.
 */
#include "platform/gtk/menu_bar.h"

#include "platform/gtk/gettext_translation.h"
#include "platform/linux_menu.h"
#include "platform/translation.h"

namespace tallyhop::platform::gtk {
namespace {

// The label as GTK shows it: in the user's language, "&" markers made GTK mnemonics.
std::string shown_label(std::string_view english) {
    return platform::gtk_mnemonic_label(translation().translate(english));
}

// An empty result leaves the item without a key: add_item then sets no accelerator for its action.
std::optional<std::string> binding_of(const platform::MenuItem& item) {
    if (!item.accelerator) {
        return std::nullopt;
    }
    // The role's standard key becomes the desktop's own binding for the role; a key the caller
    // chose is kept, with Command read as Control.
    if (item.accelerator == platform::role_accelerator(item.role)) {
        return platform::linux_accelerator(item.role);
    }
    return platform::gtk_accelerator(*item.accelerator);
}

}  // namespace

MenuBar::MenuBar(GtkApplication* application, std::string application_name, Perform perform)
    : m_application(application),
      m_application_name(std::move(application_name)),
      m_perform(std::move(perform)) {}

// The body runs before m_actions is destroyed, so the application lets go of each action while the
// record its handler points to still exists.
MenuBar::~MenuBar() {
    for (const auto& action : m_actions) {
        g_action_map_remove_action(G_ACTION_MAP(m_application), action->name.c_str());
    }
    for (const platform::DesktopActionEntry& entry : platform::desktop_actions()) {
        g_action_map_remove_action(G_ACTION_MAP(m_application), std::string(entry.name).c_str());
    }
}

Result<std::unique_ptr<MenuBar>> MenuBar::build(GtkApplication* application,
                                                std::string application_name,
                                                const platform::ApplicationMenu& menu,
                                                Perform perform) {
    // The constructor is private, so std::make_unique cannot call it. The bar is on the heap
    // before any action is added because the actions keep its address, which must stay the same
    // once the caller owns the bar.
    std::unique_ptr<MenuBar> bar(
        new MenuBar(application, std::move(application_name), std::move(perform)));
    bar->m_model = GObjectPtr<GMenu>::adopt(g_menu_new());
    bar->add_desktop_actions();
    const platform::ApplicationMenu shown = platform::linux_menu_layout(menu);
    // places[i] belongs to shown.entries[i], so the places are worked out from the Linux layout
    // and not from the menu as passed in, whose entries may be arranged differently.
    const auto places = platform::desktop_places(shown);
    for (std::size_t i = 0; i < shown.entries.size(); ++i) {
        // Only submenus make sense in a menu bar; anything else at the top is left out.
        if (const auto* submenu = std::get_if<platform::Submenu>(&shown.entries[i].value)) {
            g_autoptr(GMenu) built = bar->build_submenu(*submenu);
            // Done after the submenu's own items are in, since desktop items are placed above or
            // below the sections already there.
            if (places[i]) {
                bar->add_desktop_items(built, *places[i]);
            }
            const std::string title =
                platform::gtk_mnemonic_label(platform::linux_title(submenu->title, translation()));
            g_menu_append_submenu(bar->m_model.get(), title.c_str(), G_MENU_MODEL(built));
        }
    }
    return bar;
}

// GMenu draws separators between sections, so each separator starts a new section.
GMenu* MenuBar::build_submenu(const platform::Submenu& submenu) {
    // The caller owns the returned menu; build() and the nested call below both release it through
    // g_autoptr once the parent menu holds its own reference.
    GMenu* menu = g_menu_new();
    g_autoptr(GMenu) section = g_menu_new();
    auto close_section = [&] {
        // An empty section is not added, so leading, trailing and repeated separators draw
        // nothing: separator, Cut, separator, separator, Copy gives two sections, one with Cut and
        // one with Copy.
        if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) {
            g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
            // The menu keeps its own reference to the section. A new one is needed because items
            // added to the old one would still show up above the separator.
            g_object_unref(section);
            section = g_menu_new();
        }
    };
    for (const platform::MenuEntry& entry : submenu.entries) {
        if (std::holds_alternative<platform::MenuSeparator>(entry.value)) {
            close_section();
        } else if (const auto* item = std::get_if<platform::MenuItem>(&entry.value)) {
            // A separator can come as an entry of its own or as an item with the Separator role;
            // both end the section.
            if (item->role == platform::MenuRole::Separator) {
                close_section();
            } else {
                add_item(section, *item);
            }
        } else if (const auto* nested = std::get_if<platform::Submenu>(&entry.value)) {
            g_autoptr(GMenu) built = build_submenu(*nested);
            const std::string title = shown_label(nested->title);
            g_menu_append_submenu(section, title.c_str(), G_MENU_MODEL(built));
        }
    }
    // The last items have no separator after them, so their section is added here.
    close_section();
    return menu;
}

void MenuBar::add_item(GMenu* section, const platform::MenuItem& item) {
    // The name counts the records so far: the first item is "menu-item-1", the next "menu-item-2",
    // across all submenus. Two items with the same identifier, or with none, therefore still get
    // separate actions.
    auto action = std::make_unique<Action>(
        Action{this, item.role, item.id, "menu-item-" + std::to_string(m_actions.size() + 1)});
    g_autoptr(GSimpleAction) simple = g_simple_action_new(action->name.c_str(), nullptr);
    // A disabled action greys the item out and also keeps its key from running it.
    g_simple_action_set_enabled(simple, item.enabled);
    // The handler's data is the record itself, not the unique_ptr, so its address stays valid when
    // the pointer moves into m_actions and when that vector grows.
    g_signal_connect(simple, "activate", G_CALLBACK(activate_cb), action.get());
    g_action_map_add_action(G_ACTION_MAP(m_application), G_ACTION(simple));

    const std::string detailed = "app." + action->name;
    const std::string label = platform::gtk_mnemonic_label(
        platform::linux_item_label(item, m_application_name, translation()));
    g_menu_append(section, label.c_str(), detailed.c_str());
    if (auto binding = binding_of(item)) {
        const char* accels[] = {binding->c_str(), nullptr};
        gtk_application_set_accels_for_action(m_application, detailed.c_str(), accels);
    }
    m_actions.push_back(std::move(action));
}

// Every desktop action exists, with its keys, whatever the menu holds: back and forward have no
// item at all.
void MenuBar::add_desktop_actions() {
    for (const platform::DesktopActionEntry& entry : platform::desktop_actions()) {
        const std::string name(entry.name);
        g_autoptr(GSimpleAction) action = g_simple_action_new(name.c_str(), nullptr);
        // The table entries live for the whole program, so they can be the handler's data.
        g_object_set_data(G_OBJECT(action), "tallyhop-menu-bar", this);
        // The handler has one data pointer and the entry takes it, so the bar travels as object
        // data on the action. desktop_action_cb casts the entry back to const and does not write
        // to it.
        g_signal_connect(action, "activate", G_CALLBACK(desktop_action_cb),
                         const_cast<platform::DesktopActionEntry*>(&entry));
        g_action_map_add_action(G_ACTION_MAP(m_application), G_ACTION(action));
        // accels points into these strings, so they are all made before the first pointer is taken
        // and must stay unchanged until GTK has read the list.
        std::vector<std::string> keys(entry.keys.begin(), entry.keys.end());
        std::vector<const char*> accels;
        for (const std::string& key : keys) {
            accels.push_back(key.c_str());
        }
        // GTK reads up to the null, so an entry without keys passes an empty list and its action
        // has no key.
        accels.push_back(nullptr);
        const std::string detailed = "app." + name;
        gtk_application_set_accels_for_action(m_application, detailed.c_str(), accels.data());
    }
}

// The place's desktop actions as sections of their own, above the submenu's items or below them.
void MenuBar::add_desktop_items(GMenu* menu, platform::MenuPlace place) {
    const bool first = platform::desktop_items_first(place);
    gint position = 0;
    g_autoptr(GMenu) section = g_menu_new();
    auto close_section = [&] {
        // Also covers a place whose first entry asks for a new section: nothing has been collected
        // yet, so nothing is added.
        if (g_menu_model_get_n_items(G_MENU_MODEL(section)) == 0) {
            return;
        }
        if (first) {
            // The position moves on with each insertion, so the sections keep the table's order
            // above the submenu's items: the first goes to 0, the second to 1. Inserting them all
            // at 0 would reverse them.
            g_menu_insert_section(menu, position++, nullptr, G_MENU_MODEL(section));
        } else {
            g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
        }
        g_object_unref(section);
        section = g_menu_new();
    };
    for (const platform::DesktopActionEntry& entry : platform::desktop_actions()) {
        if (entry.place != place) {
            continue;
        }
        // The flag starts a section at this entry, so what was collected before it is closed
        // first.
        if (entry.new_section) {
            close_section();
        }
        const std::string label = shown_label(entry.label);
        const std::string detailed = "app." + std::string(entry.name);
        g_menu_append(section, label.c_str(), detailed.c_str());
    }
    close_section();
}

void MenuBar::desktop_action_cb(GSimpleAction* action, GVariant*, gpointer entry) {
    auto* bar = static_cast<MenuBar*>(g_object_get_data(G_OBJECT(action), "tallyhop-menu-bar"));
    // Calling an empty std::function throws, so an action without a callback does nothing.
    if (bar != nullptr && bar->m_perform) {
        bar->m_perform(static_cast<const platform::DesktopActionEntry*>(entry)->action, "");
    }
}

// Asks GTK which actions the pressed key is bound to and then looks at what those actions are. The
// bindings set when the menu was built thus stay the only list of keys, and a changed binding is
// followed here without further work.
bool MenuBar::is_reserved_key(guint keyval, GdkModifierType state) const {
    // Drops states such as Caps Lock and Num Lock, which would otherwise keep the key from
    // matching its binding.
    const auto modifiers =
        static_cast<GdkModifierType>(state & gtk_accelerator_get_default_mod_mask());
    // With Caps Lock on, Control+Q arrives as a capital Q; lowered, it is looked up as Control
    // with q, the same as without Caps Lock.
    g_autofree char* accel = gtk_accelerator_name(gdk_keyval_to_lower(keyval), modifiers);
    g_auto(GStrv) actions = gtk_application_get_actions_for_accel(m_application, accel);
    for (char** name = actions; name != nullptr && *name != nullptr; ++name) {
        for (const platform::DesktopActionEntry& entry : platform::desktop_actions()) {
            if (entry.before_page && "app." + std::string(entry.name) == *name) {
                return true;
            }
        }
        // Menu items count by their role, since their action names are only numbers. Other items'
        // keys are not reserved.
        for (const auto& action : m_actions) {
            if ("app." + action->name == *name &&
                (action->role == platform::MenuRole::Quit ||
                 action->role == platform::MenuRole::CloseWindow)) {
                return true;
            }
        }
    }
    return false;
}

void MenuBar::activate_cb(GSimpleAction*, GVariant*, gpointer data) {
    auto* action = static_cast<Action*>(data);
    if (action->owner->m_perform) {
        action->owner->m_perform(platform::linux_role_action(action->role), action->item_id);
    }
}

}  // namespace tallyhop::platform::gtk
