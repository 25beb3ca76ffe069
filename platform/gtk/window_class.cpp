#include "platform/gtk/window_class.h"

namespace tallyhop::platform::gtk {

void set_window_class(GtkWindow* window, const char* app_id) {
    // Deprecated for applications that want the program name as the class; GTK 3 has no other
    // way to set the instance part of one window, and it is what GTK itself calls at realize.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(window, app_id, app_id);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace tallyhop::platform::gtk
