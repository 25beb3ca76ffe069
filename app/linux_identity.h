// Who the shell is on a Linux desktop, for every program that starts it on GTK: the shell's own
// entry point and the test builds' shells, which must match the same desktop entry and icon.
#pragma once

#include "config/build_settings.h"
#include "config/desktop_identity.h"
#include "config/window_icon.h"
#include "platform/gtk/application_identity.h"
#include "platform/translation.h"

namespace tallyhop::app {

inline platform::gtk::ApplicationIdentity linux_identity() {
    platform::gtk::ApplicationIdentity identity{
        .id = build::app_id,
        .display_name = "Tallyhop",
        .icons = {},
        // English; the About dialog shows it in the user's language.
        .description = std::string(
            platform::translatable("The Tallyhop web application in a window of its own")),
        .website = build::site_url,
        .license = build::license_text,
    };
    for (const config::WindowIcon& icon : config::default_window_icon_sizes()) {
        identity.icons.push_back({icon.rgba, icon.width, icon.height});
    }
    return identity;
}

}  // namespace tallyhop::app
