// The standard menu item roles: stored labels, key equivalents, the macOS action each sends, and
// the Linux key binding the GTK menu bar uses for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::platform {

class Translation;

// In this order; the names are the words the page bridge uses.
enum class MenuRole {
    Separator,
    Copy,
    Cut,
    Paste,
    SelectAll,
    Undo,
    Redo,
    Minimize,
    Maximize,
    Fullscreen,
    Hide,
    HideOthers,
    ShowAll,
    CloseWindow,
    Quit,
    About,
    Services,
    BringAllToFront,
};

enum Modifier : std::uint8_t {
    modifier_none = 0,
    modifier_shift = 1 << 0,
    modifier_control = 1 << 1,
    modifier_option = 1 << 2,   // Alt
    modifier_command = 1 << 3,  // Super
    modifier_meta = 1 << 4,
};

// One key plus modifiers. Meta is merged into Command on construction, so a stored accelerator
// never carries modifier_meta.
class Accelerator {
public:
    // `key` is a letter ("C") or a key name ("F11").
    Accelerator(std::string key, std::uint8_t modifiers);

    const std::string& key() const { return m_key; }
    std::uint8_t modifiers() const { return m_modifiers; }
    bool has(Modifier modifier) const { return (m_modifiers & modifier) != 0; }
    // The key-equivalent character: the lower-case letter for letter keys.
    std::string key_equivalent() const;
    // "Shift+Command+Z": modifiers in the order Control, Option, Shift, Command.
    std::string to_string() const;

    friend bool operator==(const Accelerator&, const Accelerator&) = default;

private:
    std::string m_key;
    std::uint8_t m_modifiers;
};

std::string_view role_name(MenuRole role);
std::optional<MenuRole> role_from_name(std::string_view name);

// The stored label, with "&" mnemonic markers; "" for Separator. The Hide, Quit and About labels
// need the application name: see role_label.
std::string_view role_stored_label(MenuRole role);
// The role's label with the application name added where the role carries it ("Quit Tallyhop"),
// trimmed, so an empty name gives "Quit".
std::string role_label(MenuRole role, std::string_view application_name);
// The role's label on a Linux menu bar in the user's language, with "&" mnemonic markers and
// the application name where the role carries it ("&Quit Tallyhop"); "" for Separator.
std::string role_linux_label(MenuRole role, std::string_view application_name,
                             const Translation& translation);
std::optional<Accelerator> role_accelerator(MenuRole role);
// The standard action message ("copy:"); "" where the role has none (Separator, About, Services).
std::string_view role_macos_action(MenuRole role);

// The role's key binding on Linux in GTK accelerator syntax ("<Control>w"), or none.
std::optional<std::string> linux_accelerator(MenuRole role);
// Any accelerator in GTK syntax, Command read as Control (the Linux desktops' primary modifier).
std::string gtk_accelerator(const Accelerator& accelerator);

}  // namespace tallyhop::platform
