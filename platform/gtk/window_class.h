// The X11 window class of the shell's windows: both parts are the application id, which the
// desktop entry names as StartupWMClass, so a launcher matches each window to the entry.
#pragma once

#include <gtk/gtk.h>

namespace tallyhop::platform::gtk {

// Call before the window is shown. GTK would take the instance part from the program name, which
// is the display name instead: GTK names the accessible application after it.
void set_window_class(GtkWindow* window, const char* app_id);

}  // namespace tallyhop::platform::gtk
