/*
 * Turns the stored menu into the Linux one in two passes over a copy: the first filters the whole
 * tree by role, the second gathers the About items of the top-level submenus into Help. Labels are
 * not touched on the way; the two label functions work on the stored text separately and need no
 * particular order.
 */
#include "platform/linux_menu.h"

#include <array>
#include <utility>

#include "platform/linux_actions.h"
#include "platform/translation.h"

namespace tallyhop::platform {
namespace {

// A separator has no row in the action table, so without its own test here every item with that
// role would be dropped.
bool has_linux_item(MenuRole role) {
    return role == MenuRole::Separator || linux_role_action(role) != LinuxAction::none;
}

bool is_about(const MenuEntry& entry) {
    const auto* item = std::get_if<MenuItem>(&entry.value);
    return item != nullptr && item->role == MenuRole::About;
}

std::vector<MenuEntry> linux_entries(const std::vector<MenuEntry>& entries) {
    std::vector<MenuEntry> kept;
    for (const MenuEntry& entry : entries) {
        if (const auto* item = std::get_if<MenuItem>(&entry.value)) {
            if (has_linux_item(item->role)) {
                kept.push_back(entry);
            }
        } else if (const auto* submenu = std::get_if<Submenu>(&entry.value)) {
            // The copy keeps the submenu's other fields, such as its id, which the search for Help
            // needs later.
            Submenu nested = *submenu;
            nested.entries = linux_entries(submenu->entries);
            kept.push_back(MenuEntry{std::move(nested)});
        } else {
            kept.push_back(entry);
        }
    }
    return kept;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> standard_titles{{
    {"File", translatable("&File")},
    {"Edit", translatable("&Edit")},
    {"View", translatable("&View")},
    {"Window", translatable("&Window")},
    {"Help", translatable("&Help")},
}};

}  // namespace

ApplicationMenu linux_menu_layout(const ApplicationMenu& menu) {
    ApplicationMenu shown{menu.id, linux_entries(menu.entries)};
    Submenu* help = nullptr;
    for (MenuEntry& entry : shown.entries) {
        // The pointer leads into shown.entries, so that vector must not grow or shrink while help
        // is in use.
        if (auto* submenu = std::get_if<Submenu>(&entry.value);
            submenu && submenu->id == help_menu_id) {
            help = submenu;
            break;
        }
    }
    // Without a Help submenu at the top level, About stays where it was.
    if (help == nullptr) {
        return shown;
    }
    std::vector<MenuEntry> moved;
    for (MenuEntry& entry : shown.entries) {
        auto* submenu = std::get_if<Submenu>(&entry.value);
        // Help is skipped so that an About already in it keeps its place.
        if (submenu == nullptr || submenu == help) {
            continue;
        }
        std::vector<MenuEntry> kept;
        for (MenuEntry& inner : submenu->entries) {
            (is_about(inner) ? moved : kept).push_back(std::move(inner));
        }
        // The old entries were moved from, so they must be replaced even when no About was found.
        submenu->entries = std::move(kept);
    }
    // The separator needs entries on both sides: one About and an empty Help give just About,
    // while a Help with two entries becomes About, separator and those two.
    if (!moved.empty() && !help->entries.empty()) {
        moved.push_back(MenuEntry{MenuSeparator{}});  // no identifier: the counter is the model's
    }
    help->entries.insert(help->entries.begin(), moved.begin(), moved.end());
    return shown;
}

std::string linux_item_label(const MenuItem& item, std::string_view application_name,
                             const Translation& translation) {
    if (item.label == role_label(item.role, application_name)) {
        return role_linux_label(item.role, application_name, translation);
    }
    return translation.translate(item.label);
}

std::string linux_title(std::string_view stored, const Translation& translation) {
    for (const auto& [title, label] : standard_titles) {
        if (title == stored) {
            return translation.translate(label);
        }
    }
    // A title with a marker anywhere stays as it is, and an empty one has no letter to mark;
    // "Tools" becomes "&Tools".
    if (stored.empty() || stored.find('&') != std::string_view::npos) {
        return std::string(stored);
    }
    return "&" + std::string(stored);
}

}  // namespace tallyhop::platform
