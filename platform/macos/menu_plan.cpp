/*
 * Turns the core's application menu into a tree of plain PlannedItem values. plan_menu_bar hands
 * each top-level submenu to plan_submenu, which recurses through plan_entry; leaf items end in
 * plan_item, where role_action picks the message with its target and key_equivalent turns the
 * accelerator into characters and a mask. Nothing here keeps state between calls, so a plan
 * follows from its argument alone and can be rebuilt at will.
 */
#include "platform/macos/menu_plan.h"

#include <array>
#include <cctype>
#include <variant>

#include "base/text.h"

namespace tallyhop::platform::macos {
namespace {

// AppKit's function-key characters (NSUpArrowFunctionKey and its neighbours), U+F700 onward.
struct NamedKey {
    std::string_view name;
    char32_t character;
};
// The count in the type must match the entries: one too many fails to compile, while one too few
// leaves a record with an empty name, which an empty key would then match. Enter and Return share
// a character on purpose.
constexpr std::array<NamedKey, 19> named_keys{{
    {"Up", 0xF700},     {"Down", 0xF701},    {"Left", 0xF702},   {"Right", 0xF703},
    {"Home", 0xF729},   {"End", 0xF72B},     {"PageUp", 0xF72C}, {"PageDown", 0xF72D},
    {"Delete", 0xF728}, {"Backspace", 0x08}, {"Enter", 0x0D},    {"Return", 0x0D},
    {"Tab", 0x09},      {"Escape", 0x1B},    {"Space", 0x20},    {"Plus", '+'},
    {"Minus", '-'},     {"Comma", ','},      {"Period", '.'},
}};
constexpr char32_t f1_key = 0xF704;  // F1 .. F35 follow one another

// Three bytes are the longest form written, which covers code points up to U+FFFF and so the whole
// function-key range. U+F700, for example, becomes EF 9C 80.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Accepts "F" followed by one or two digits. The length limit also bounds the sum below, so it
// cannot overflow.
std::optional<int> function_key_number(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') {
        return std::nullopt;
    }
    int number = 0;
    for (char c : key.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    // The leading-zero test gives each key a single spelling: "F05" would otherwise parse to 5 and
    // pass as "F5".
    if (number < 1 || number > 35 || key[1] == '0') {
        return std::nullopt;
    }
    return number;
}

PlannedItem plan_item(const platform::MenuItem& item) {
    PlannedItem planned;
    planned.id = item.id;
    planned.role = item.role;
    planned.enabled = item.enabled;
    // Returning here leaves the title empty and the action at its default, with no selector.
    if (item.role == platform::MenuRole::Separator) {
        planned.kind = PlannedItem::Kind::separator;
        return planned;
    }
    planned.title = platform::displayed_label(item.label);
    // Services is a plain item in the core's menu but becomes a submenu here, with no children of
    // its own because the system fills it. An accelerator on it is ignored.
    if (item.role == platform::MenuRole::Services) {
        planned.kind = PlannedItem::Kind::submenu;
        planned.system_menu = SystemMenu::services;
        return planned;
    }
    planned.action = role_action(item.role);
    // An accelerator whose key has no known characters leaves `key` empty; the item is still
    // planned, just without a shortcut.
    if (item.accelerator) {
        planned.key = key_equivalent(*item.accelerator);
    }
    return planned;
}

enum class Level { top, nested };

// Declared ahead because plan_entry and plan_submenu call each other.
PlannedItem plan_submenu(const platform::Submenu& submenu, Level level);

std::optional<PlannedItem> plan_entry(const platform::MenuEntry& entry) {
    if (const auto* separator = std::get_if<platform::MenuSeparator>(&entry.value)) {
        PlannedItem planned;
        planned.kind = PlannedItem::Kind::separator;
        planned.id = separator->id;
        planned.role = platform::MenuRole::Separator;
        return planned;
    }
    if (const auto* item = std::get_if<platform::MenuItem>(&entry.value)) {
        return plan_item(*item);
    }
    return plan_submenu(std::get<platform::Submenu>(entry.value), Level::nested);
}

// The Window and Help menus are menu-bar menus: AppKit adds the window list and the help search
// to whatever menu is registered, so a nested submenu that reuses their ids stays a plain one.
PlannedItem plan_submenu(const platform::Submenu& submenu, Level level) {
    PlannedItem planned;
    planned.kind = PlannedItem::Kind::submenu;
    planned.id = submenu.id;
    planned.title = platform::displayed_label(submenu.title);
    planned.enabled = submenu.enabled;
    if (level == Level::top && submenu.id == platform::window_menu_id) {
        planned.system_menu = SystemMenu::windows;
    } else if (level == Level::top && submenu.id == platform::help_menu_id) {
        planned.system_menu = SystemMenu::help;
    }
    for (const platform::MenuEntry& entry : submenu.entries) {
        if (auto child = plan_entry(entry)) {
            planned.children.push_back(std::move(*child));
        }
    }
    return planned;
}

}  // namespace

std::uint64_t modifier_mask(std::uint8_t modifiers) {
    std::uint64_t mask = 0;
    if ((modifiers & platform::modifier_shift) != 0) {
        mask |= ns_modifier_shift;
    }
    if ((modifiers & platform::modifier_control) != 0) {
        mask |= ns_modifier_control;
    }
    if ((modifiers & platform::modifier_option) != 0) {
        mask |= ns_modifier_option;
    }
    // Command and Meta share one bit, so setting both gives the same mask as either alone. Shift
    // with Meta gives 0x20000 | 0x100000 = 0x120000.
    if ((modifiers & (platform::modifier_command | platform::modifier_meta)) != 0) {
        mask |= ns_modifier_command;
    }
    return mask;
}

// The length decides first, so "F" is the letter and only longer keys are tried as function keys
// and then as names. Names must match exactly: "Up" is found, "up" and an empty key are not.
std::optional<std::string> key_characters(std::string_view key) {
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(key[0]);
        if (c < 0x20 || c > 0x7E) {
            return std::nullopt;
        }
        // Lower case matters because AppKit reads an upper-case letter as a key equivalent that
        // includes Shift; Shift belongs in the mask alone.
        return std::string(1, to_ascii_lower(static_cast<char>(c)));
    }
    if (auto number = function_key_number(key)) {
        // F1 is the base itself, hence the minus one: "F11" gives 0xF704 + 10 = 0xF70E.
        return utf8(f1_key + static_cast<char32_t>(*number - 1));
    }
    for (const NamedKey& named : named_keys) {
        if (named.name == key) {
            return utf8(named.character);
        }
    }
    return std::nullopt;
}

std::optional<KeyEquivalent> key_equivalent(const platform::Accelerator& accelerator) {
    auto characters = key_characters(accelerator.key());
    if (!characters) {
        return std::nullopt;
    }
    return KeyEquivalent{std::move(*characters), modifier_mask(accelerator.modifiers())};
}

RoleAction role_action(platform::MenuRole role) {
    using platform::MenuRole;
    // The result carries only a view of this text, so the characters behind it must outlive the
    // plan.
    const std::string_view selector = platform::role_macos_action(role);
    switch (role) {
        case MenuRole::About:
            return {"", ActionTarget::core};
        // Quit is NSApp's own terminate:, so the user's Quit ends the application as a Dock
        // Quit or a logout does: applicationWillTerminate: delivers the core's exit event.
        case MenuRole::Quit:
        case MenuRole::Hide:
        case MenuRole::HideOthers:
        case MenuRole::ShowAll:
        case MenuRole::BringAllToFront:
            return {selector, ActionTarget::application};
        default:
            return {selector, ActionTarget::first_responder};
    }
}

std::vector<PlannedItem> plan_menu_bar(const platform::ApplicationMenu& menu) {
    std::vector<PlannedItem> bar;
    for (const platform::MenuEntry& entry : menu.entries) {
        if (const auto* submenu = std::get_if<platform::Submenu>(&entry.value)) {
            bar.push_back(plan_submenu(*submenu, Level::top));
        }
    }
    return bar;
}

}  // namespace tallyhop::platform::macos
