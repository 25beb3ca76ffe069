/*
 * Converts between AppKit's bottom-left points and top-left physical pixels. Vertical flips are
 * done in points, before scaling, so heights and screen height must be in points too.
 */
#include "platform/macos/screen_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tallyhop::platform::macos {
namespace {

// Clamping happens while the value is still a double, because casting an out-of-range double to an
// integer is undefined.
std::int32_t to_pixel_coordinate(double value) {
    const double rounded = std::round(value);
    return static_cast<std::int32_t>(
        std::clamp(rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

std::uint32_t to_pixel_length(double value) {
    // Written as a negated comparison so that NaN also gives 0, not just zero and negative
    // lengths.
    if (!(value > 0)) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min(
        std::round(value), static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

PhysicalPosition top_left_position(const ScreenRect& rect, double primary_screen_height,
                                   double scale) {
    // On a primary screen 900 points high, a rect with y 100 and height 600 has its top at 200
    // points, or 400 pixels at scale 2.
    const double top = primary_screen_height - (rect.y + rect.height);
    return {to_pixel_coordinate(rect.x * scale), to_pixel_coordinate(top * scale)};
}

PhysicalSize physical_size(double width, double height, double scale) {
    return {to_pixel_length(width * scale), to_pixel_length(height * scale)};
}

double bottom_edge_from_top(double top, double height, double primary_screen_height) {
    return primary_screen_height - top - height;
}

ViewPoint view_point_from_top(double x, double y, double view_height, bool flipped, double scale) {
    const double from_top = flipped ? y : view_height - y;
    return {x * scale, from_top * scale};
}

}  // namespace tallyhop::platform::macos
