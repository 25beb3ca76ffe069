// The page zoom levels the View menu steps through: fixed levels from 30% to 300%, so that Zoom In
// and Zoom Out always land on the same round figures whatever the starting level.
#pragma once

#include <span>

namespace tallyhop::platform {

inline constexpr double actual_size_zoom = 1.0;

// The levels in increasing order, 0.3 to 3.0.
std::span<const double> zoom_levels();

// The next level above `current`; the largest level stays. A level between two steps (set by
// the wheel or by another program) goes to the next step up.
double zoom_in(double current);
// The next level below `current`; the smallest level stays.
double zoom_out(double current);

}  // namespace tallyhop::platform
