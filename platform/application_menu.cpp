/*
 * Builds the menu model, searches it by identifier and converts stored labels for display. The
 * make functions draw identifiers from one atomic counter, so elements built on different threads
 * share a single number sequence. Lookups return pointers into the menu passed in, which stay
 * valid only while that menu lives and its entry vectors are not changed.
 */
#include "platform/application_menu.h"

#include <atomic>

namespace tallyhop::platform {
namespace {

// The one process-wide identifier counter.
std::atomic<std::uint32_t> g_menu_id_counter{1};

std::string new_id() {
    return std::to_string(next_menu_id());
}

const Submenu* find_top_level(const ApplicationMenu& menu, std::string_view id) {
    for (const auto& entry : menu.entries) {
        if (const auto* submenu = std::get_if<Submenu>(&entry.value);
            submenu && submenu->id == id) {
            return submenu;
        }
    }
    return nullptr;
}

// Depth-first search in menu order, so the first of several items with the same identifier wins.
// Submenus are descended into but never matched themselves, even when their own identifier equals
// the one sought.
const MenuItem* find_item_in(const std::vector<MenuEntry>& entries, std::string_view id) {
    for (const auto& entry : entries) {
        if (const auto* item = std::get_if<MenuItem>(&entry.value); item && item->id == id) {
            return item;
        }
        if (const auto* submenu = std::get_if<Submenu>(&entry.value)) {
            if (const auto* found = find_item_in(submenu->entries, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::uint32_t next_menu_id() {
    // Relaxed order is enough because callers need only distinct numbers; the counter does not
    // publish other data between threads.
    return g_menu_id_counter.fetch_add(1, std::memory_order_relaxed);
}

MenuSeparator make_separator() {
    return MenuSeparator{new_id()};
}

MenuItem make_role_item(MenuRole role, std::string_view application_name,
                        std::optional<AboutInfo> about) {
    MenuItem item;
    item.id = new_id();
    item.role = role;
    item.label = role_label(role, application_name);
    item.accelerator = role_accelerator(role);
    // Panel values passed with any other role are dropped.
    if (role == MenuRole::About) {
        item.about = std::move(about);
    }
    return item;
}

Submenu make_submenu(std::string title, std::vector<MenuEntry> entries,
                     std::optional<std::string> id) {
    Submenu submenu;
    // A given identifier is used as it is and leaves the counter untouched. The window and help
    // lookups depend on this, since they search for fixed identifiers.
    submenu.id = id ? std::move(*id) : new_id();
    submenu.title = std::move(title);
    submenu.entries = std::move(entries);
    return submenu;
}

ApplicationMenu make_menu(std::vector<MenuEntry> entries) {
    return ApplicationMenu{new_id(), std::move(entries)};
}

// One left-to-right pass does what "&&" -> placeholder, drop "&", placeholder -> "&" does, without
// a placeholder that the text itself could contain.
std::string displayed_label(std::string_view stored) {
    std::string shown;
    shown.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '&') {
            shown += stored[i];
        } else if (i + 1 < stored.size() && stored[i + 1] == '&') {
            // Skipping the second "&" keeps it from being read as a new marker: "&&&File" gives
            // "&File".
            shown += '&';
            ++i;
        }
    }
    return shown;
}

std::string gtk_mnemonic_label(std::string_view stored) {
    std::string label;
    label.reserve(stored.size() + 2);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '_') {
            // GTK reads a single "_" as a mnemonic mark, so a literal one must be doubled to be
            // shown.
            label += "__";
        } else if (stored[i] != '&') {
            label += stored[i];
        } else if (i + 1 < stored.size() && stored[i + 1] == '&') {
            label += '&';
            ++i;
        } else if (i + 1 < stored.size()) {
            // A lone "&" at the very end has no letter to mark and is dropped: "Save &As" gives
            // "Save _As", but "Save&" gives "Save".
            label += '_';
        }
    }
    return label;
}

const MenuItem* find_menu_item(const ApplicationMenu& menu, std::string_view id) {
    return find_item_in(menu.entries, id);
}

const Submenu* find_window_menu(const ApplicationMenu& menu) {
    return find_top_level(menu, window_menu_id);
}

const Submenu* find_help_menu(const ApplicationMenu& menu) {
    return find_top_level(menu, help_menu_id);
}

}  // namespace tallyhop::platform
