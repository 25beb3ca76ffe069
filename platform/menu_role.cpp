#include "platform/menu_role.h"

#include <array>
#include <cctype>

#include "base/text.h"
#include "platform/translation.h"

namespace tallyhop::platform {
namespace {

struct RoleRow {
    MenuRole role;
    std::string_view name;
    std::string_view label;
    std::string_view key;  // "" for no accelerator
    std::uint8_t modifiers;
    std::string_view macos_action;
    // Linux: the desktops' own conventions, where Command becomes Control. A role without an
    // equivalent on Linux has no binding, so it never takes a key from the page:
    // - Hide, HideOthers: no application hiding on Linux desktops (Ctrl+H is "history" in many
    //   pages);
    // - Minimize: the window manager owns it (Super+H on GNOME), and Ctrl+M is left to the page;
    // - Fullscreen: F11, as every Linux browser;
    // - Redo: Shift+Ctrl+Z, the GTK convention.
    std::string_view linux_binding;
    // The label a Linux menu bar shows: every item with a mnemonic, as GTK applications have,
    // and a Linux desktop's word where the Mac's means something else there ("Zoom" is
    // maximising); "{application}" stands for the application's name. None for the roles that
    // have no item on Linux (linux_menu.h).
    std::string_view linux_label;
};

// Shortens the rows below; the accelerators are stored in their macOS form, with Command.
constexpr std::uint8_t cmd = modifier_command;

constexpr std::array<RoleRow, 18> roles{{
    {MenuRole::Separator, "Separator", "", "", 0, "", "", ""},
    {MenuRole::Copy, "Copy", "&Copy", "C", cmd, "copy:", "<Control>c", translatable("&Copy")},
    {MenuRole::Cut, "Cut", "Cu&t", "X", cmd, "cut:", "<Control>x", translatable("Cu&t")},
    {MenuRole::Paste, "Paste", "&Paste", "V", cmd, "paste:", "<Control>v", translatable("&Paste")},
    {MenuRole::SelectAll, "SelectAll", "Select &All", "A", cmd, "selectAll:", "<Control>a",
     translatable("Select &All")},
    {MenuRole::Undo, "Undo", "Undo", "Z", cmd, "undo:", "<Control>z", translatable("&Undo")},
    {MenuRole::Redo, "Redo", "Redo", "Z", modifier_shift | cmd, "redo:", "<Shift><Control>z",
     translatable("&Redo")},
    {MenuRole::Minimize, "Minimize", "&Minimize", "M", cmd, "performMiniaturize:", "",
     translatable("&Minimize")},
    {MenuRole::Maximize, "Maximize", "Zoom", "", 0, "performZoom:", "", translatable("Ma&ximize")},
    {MenuRole::Fullscreen, "Fullscreen", "Toggle Full Screen", "F", modifier_control | cmd,
     "toggleFullScreen:", "F11", translatable("Toggle &Full Screen")},
    {MenuRole::Hide, "Hide", "Hide", "H", cmd, "hide:", "", translatable("&Hide {application}")},
    {MenuRole::HideOthers, "HideOthers", "Hide Others", "H", modifier_option | cmd,
     "hideOtherApplications:", "", ""},
    {MenuRole::ShowAll, "ShowAll", "Show All", "", 0, "unhideAllApplications:", "",
     translatable("&Show All")},
    {MenuRole::CloseWindow, "CloseWindow", "C&lose Window", "W", cmd, "performClose:", "<Control>w",
     translatable("C&lose Window")},
    {MenuRole::Quit, "Quit", "Quit", "Q", cmd, "terminate:", "<Control>q",
     translatable("&Quit {application}")},
    {MenuRole::About, "About", "About", "", 0, "", "", translatable("&About {application}")},
    {MenuRole::Services, "Services", "Services", "", 0, "", "", ""},
    {MenuRole::BringAllToFront, "BringAllToFront", "Bring All to Front", "", 0,
     "arrangeInFront:", "", translatable("&Bring All to Front")},
}};

// The role's value must lie within 0..17; the index is not checked.
const RoleRow& row(MenuRole role) {
    return roles[static_cast<std::size_t>(role)];
}

// For these roles the table holds only the verb or noun, and role_label() appends the
// application's name.
bool carries_application_name(MenuRole role) {
    return role == MenuRole::Hide || role == MenuRole::Quit || role == MenuRole::About;
}

std::string_view trim(std::string_view text) {
    // The cast matters for non-ASCII bytes: std::isspace is undefined for negative values, which a
    // plain char can hold.
    auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Meta is folded into Command here, so Shift+Meta is stored as Shift+Command. The other methods
// therefore test Command only, and accelerators given either way come out the same.
Accelerator::Accelerator(std::string key, std::uint8_t modifiers)
    : m_key(std::move(key)),
      m_modifiers((modifiers & modifier_meta) != 0
                      ? static_cast<std::uint8_t>((modifiers & ~modifier_meta) | modifier_command)
                      : modifiers) {}

// Only single-character keys are lower-cased: "C" becomes "c", while a named key such as "F11"
// keeps its spelling.
std::string Accelerator::key_equivalent() const {
    return m_key.size() == 1 ? ascii_lowercase(m_key) : m_key;
}

// The modifiers come in a fixed order, whatever way they were combined, and the key keeps its
// stored case: Redo's accelerator reads "Shift+Command+Z".
std::string Accelerator::to_string() const {
    std::string text;
    if (has(modifier_control)) {
        text += "Control+";
    }
    if (has(modifier_option)) {
        text += "Option+";
    }
    if (has(modifier_shift)) {
        text += "Shift+";
    }
    if (has(modifier_command)) {
        text += "Command+";
    }
    return text + m_key;
}

std::string_view role_name(MenuRole role) {
    return row(role).name;
}

// The match is exact and case-sensitive: "Copy" is found, "copy" is not.
std::optional<MenuRole> role_from_name(std::string_view name) {
    for (const auto& r : roles) {
        if (r.name == name) {
            return r.role;
        }
    }
    return std::nullopt;
}

// The label as in the table, with its "&" markers and without the application's name.
std::string_view role_stored_label(MenuRole role) {
    return row(role).label;
}

std::string role_label(MenuRole role, std::string_view application_name) {
    std::string label(row(role).label);
    if (carries_application_name(role)) {
        label += " ";
        label += application_name;
    }
    // With an empty application name, "Quit " is trimmed back to "Quit"; a separator's label stays
    // empty.
    return std::string(trim(label));
}

std::string role_linux_label(MenuRole role, std::string_view application_name,
                             const Translation& translation) {
    const std::string_view english = row(role).linux_label;
    if (english.empty()) {
        return {};
    }
    const std::string label =
        fill_placeholders(translation.translate(english), {{"application", application_name}});
    return std::string(trim(label));
}

std::optional<Accelerator> role_accelerator(MenuRole role) {
    const RoleRow& r = row(role);
    // The key column alone decides: Maximize, with no key, has no accelerator.
    if (r.key.empty()) {
        return std::nullopt;
    }
    return Accelerator(std::string(r.key), r.modifiers);
}

std::string_view role_macos_action(MenuRole role) {
    return row(role).macos_action;
}

// Takes the table's own Linux column and does not convert the macOS accelerator. Fullscreen shows
// the difference: this gives "F11", whereas gtk_accelerator() on its Control+Command+F would give
// "<Control>f".
std::optional<std::string> linux_accelerator(MenuRole role) {
    const RoleRow& r = row(role);
    if (r.linux_binding.empty()) {
        return std::nullopt;
    }
    return std::string(r.linux_binding);
}

std::string gtk_accelerator(const Accelerator& accelerator) {
    std::string text;
    if (accelerator.has(modifier_shift)) {
        text += "<Shift>";
    }
    // Control and Command both map to a single "<Control>", so two accelerators that differ only
    // in which of them they use give the same text.
    if (accelerator.has(modifier_control) || accelerator.has(modifier_command)) {
        text += "<Control>";
    }
    if (accelerator.has(modifier_option)) {
        text += "<Alt>";
    }
    return text + accelerator.key_equivalent();
}

}  // namespace tallyhop::platform
