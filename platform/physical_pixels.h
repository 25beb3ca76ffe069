// GTK measures sizes and positions in logical pixels, the page bridge in physical ones: the one
// conversion the Linux backend reports every monitor, window and pointer position through, with
// one rounding, so a monitor, a window on it and the pointer over it agree at every scale.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tallyhop::platform {

// An area on the screen in logical pixels, as GDK gives a monitor's geometry.
struct LogicalArea {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Each value times the scale, to the nearest pixel (halves away from zero). A negative length
// counts as none; what lies beyond the integer types is held at their ends.
PhysicalSize physical_size(double width, double height, double scale);
PhysicalPosition physical_position(double x, double y, double scale);
Monitor physical_monitor(std::string name, const LogicalArea& area, double scale);

}  // namespace tallyhop::platform
