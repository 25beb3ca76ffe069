// The desktop's light or dark style. The settings portal's "color-scheme" of the
// "org.freedesktop.appearance" namespace is what GNOME and KDE set; GTK 3 does not read it, so
// the shell does, and falls back to GTK's own setting where the portal says nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/main_window_settings.h"

namespace tallyhop::platform {

// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
enum class PortalColorScheme : std::uint32_t {
    no_preference = 0,
    prefer_dark = 1,
    prefer_light = 2
};

// The style to show: the portal's preference when it states one, else GTK's setting. A value the
// portal may add later counts as no preference.
Theme desktop_theme(std::optional<std::uint32_t> portal_color_scheme, Theme gtk_theme);

}  // namespace tallyhop::platform
