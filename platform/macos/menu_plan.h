// The application menu as AppKit will show it, worked out without AppKit: each item's title,
// the action message and its target, the key equivalent with its modifier mask, and the
// submenus the system fills in (Services, the window list, Help). menu_bar.mm only walks the plan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application_menu.h"

namespace tallyhop::platform::macos {

// NSEventModifierFlags bits as AppKit documents them.
inline constexpr std::uint64_t ns_modifier_shift = 1ull << 17;
inline constexpr std::uint64_t ns_modifier_control = 1ull << 18;
inline constexpr std::uint64_t ns_modifier_option = 1ull << 19;
inline constexpr std::uint64_t ns_modifier_command = 1ull << 20;

// Who carries out an item's action.
enum class ActionTarget {
    first_responder,  // the key window's responder chain (editing, window roles)
    application,      // NSApp (quitting, hiding, showing, arranging windows)
    core,             // the core through LifecycleHooks::menu_item_activated (About)
};

struct KeyEquivalent {
    std::string characters;  // UTF-8; a letter key is its lower-case letter
    std::uint64_t modifier_mask = 0;

    friend bool operator==(const KeyEquivalent&, const KeyEquivalent&) = default;
};

struct RoleAction {
    std::string_view selector;  // "" when the item sends nothing (Services, Separator)
    ActionTarget target = ActionTarget::first_responder;

    friend bool operator==(const RoleAction&, const RoleAction&) = default;
};

// A submenu that AppKit fills in once it is registered with the application.
enum class SystemMenu { none, services, windows, help };

struct PlannedItem {
    enum class Kind { action, separator, submenu };
    Kind kind = Kind::action;
    std::string id;
    std::string title;  // as shown: "&" markers gone, "&&" shown as "&"
    platform::MenuRole role = platform::MenuRole::Copy;
    RoleAction action;
    std::optional<KeyEquivalent> key;
    bool enabled = true;
    SystemMenu system_menu = SystemMenu::none;
    std::vector<PlannedItem> children;
};

// The modifier mask of an accelerator's modifiers.
std::uint64_t modifier_mask(std::uint8_t modifiers);
// The key-equivalent characters of a key: letters and digits as themselves (lower case), named
// keys as AppKit's function-key characters ("F11", "Up", "Enter", ...); none for an unknown name.
std::optional<std::string> key_characters(std::string_view key);
std::optional<KeyEquivalent> key_equivalent(const platform::Accelerator& accelerator);
RoleAction role_action(platform::MenuRole role);

// The menu bar's submenus in order; entries at the top level that are not submenus are left out,
// as AppKit's main menu holds only submenus. Only a top-level submenu becomes the Window or Help
// menu (by its id).
std::vector<PlannedItem> plan_menu_bar(const platform::ApplicationMenu& menu);

}  // namespace tallyhop::platform::macos
