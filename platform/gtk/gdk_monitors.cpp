/*
 * Reads the monitors and the pointer from GDK and passes its logical coordinates, with the scale
 * of the monitor concerned, to the shared conversion. Nothing is cached, so each call asks the
 * display afresh.
 */
#include "platform/gtk/gdk_monitors.h"

#include <cmath>

#include "platform/physical_pixels.h"

namespace tallyhop::platform::gtk {

Monitor monitor_of(GdkMonitor* monitor) {
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    // GDK gives null for a model it does not know; the name is then empty text.
    const char* model = gdk_monitor_get_model(monitor);
    return physical_monitor(
        model != nullptr ? model : "",
        LogicalArea{static_cast<double>(area.x), static_cast<double>(area.y),
                    static_cast<double>(area.width), static_cast<double>(area.height)},
        gdk_monitor_get_scale_factor(monitor));
}

std::vector<Monitor> monitors_of(GdkDisplay* display) {
    std::vector<Monitor> monitors;
    if (display == nullptr) {
        return monitors;
    }
    for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
        monitors.push_back(monitor_of(gdk_display_get_monitor(display, index)));
    }
    return monitors;
}

std::optional<PhysicalPosition> pointer_position(GdkDisplay* display) {
    if (display == nullptr) {
        return std::nullopt;
    }
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // GDK gives the position in logical pixels, with fractions where the scale splits a pixel.
    double x = 0;
    double y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    // Floor, not a bare cast, which rounds towards zero: x = -0.5 must look up pixel -1, on the
    // monitor left of the origin, where a cast would give 0.
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, static_cast<int>(std::floor(x)),
                                                           static_cast<int>(std::floor(y)));
    // With no monitor to ask, the position is converted at scale 1.
    const double scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
    return physical_position(x, y, scale);
}

}  // namespace tallyhop::platform::gtk
