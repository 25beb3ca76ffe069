// The monitors and the pointer as GDK has them, in the physical pixels of the core, all through
// the one portable conversion (platform/physical_pixels.h).
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "platform/platform.h"

namespace tallyhop::platform::gtk {

Monitor monitor_of(GdkMonitor* monitor);
// Every monitor of the display; none without one.
std::vector<Monitor> monitors_of(GdkDisplay* display);
// Where the pointer is, scaled by the monitor under it; nothing without a display.
std::optional<PhysicalPosition> pointer_position(GdkDisplay* display);

}  // namespace tallyhop::platform::gtk
