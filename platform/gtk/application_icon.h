// The product icon as the default icon of every window (and so of the About dialog).
#pragma once

#include "platform/gtk/application_identity.h"

namespace tallyhop::platform::gtk {

// Sets the theme's icon name and, from the built-in pixels, the icon list at the usual sizes.
// Pixels that do not match their size leave the icon to the theme.
void install_default_window_icon(const ApplicationIdentity& identity);

}  // namespace tallyhop::platform::gtk
