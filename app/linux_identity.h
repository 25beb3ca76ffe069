// Who the shell is on a Linux desktop, for every program that starts it on GTK: the shell's own
// entry point and the test builds' shells, which must match the same desktop entry and icon.
#pragma once

#include "config/desktop_identity.h"
#include "config/window_icon.h"
#include "platform/gtk/application_identity.h"

namespace tallyhop::app {

inline platform::gtk::ApplicationIdentity linux_identity() {
    platform::gtk::ApplicationIdentity identity{build::app_id, "Tallyhop", {}};
    for (const config::WindowIcon& icon : config::default_window_icon_sizes()) {
        identity.icons.push_back({icon.rgba, icon.width, icon.height});
    }
    return identity;
}

}  // namespace tallyhop::app
