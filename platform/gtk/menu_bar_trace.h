// The menu bar as a window shows it, read back from its GTK widgets, for the test trace:
// "File: Close Window; Edit: Undo|Redo|-|Cut", a "!" before an item that cannot be chosen,
// "-" for a separator. What the tests cannot read off the screen otherwise.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tallyhop::platform::gtk {

std::string describe_menu_bar(GtkWidget* menu_bar);

}  // namespace tallyhop::platform::gtk
