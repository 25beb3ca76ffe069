// Help > About on a Linux desktop: GTK's About dialog with the product's name, description,
// website and licence, and what the core's About record adds (version, copyright, credits, icon).
#pragma once

#include <gtk/gtk.h>

#include "platform/application_menu.h"
#include "platform/gtk/application_identity.h"

namespace tallyhop::platform::gtk {

// Modal over `parent` when there is one; it closes itself on any answer. `info` may be null.
void show_about_dialog(const ApplicationIdentity& identity, const platform::AboutInfo* info,
                       GtkWindow* parent);

}  // namespace tallyhop::platform::gtk
