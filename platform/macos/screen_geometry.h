// AppKit places windows in screen points with the origin at the bottom-left of the primary
// screen and y growing upwards; the platform boundary speaks physical pixels from the top-left
// with y growing downwards. These convert between the two.
#pragma once

#include "platform/platform.h"

namespace tallyhop::platform::macos {

struct ScreenRect {
    double x = 0;  // bottom-left corner, AppKit screen coordinates (points)
    double y = 0;
    double width = 0;
    double height = 0;
};

// The top-left corner of `rect` in physical pixels from the primary screen's top-left corner.
PhysicalPosition top_left_position(const ScreenRect& rect, double primary_screen_height,
                                   double scale);
// A size in points as physical pixels (rounded; negative sizes count as empty).
PhysicalSize physical_size(double width, double height, double scale);
// The AppKit y of the bottom edge of a rect `height` tall whose top edge is `top` points below
// the primary screen's top.
double bottom_edge_from_top(double top, double height, double primary_screen_height);

struct ViewPoint {
    double x = 0;
    double y = 0;
};
// A point in a view's own coordinates as physical pixels from the view's top-left corner. A
// flipped view already counts y downwards.
ViewPoint view_point_from_top(double x, double y, double view_height, bool flipped, double scale);

}  // namespace tallyhop::platform::macos
