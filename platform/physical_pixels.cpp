/*
 * Scales logical measures to physical pixels through one rounding template; the result's integer
 * type alone decides where out-of-range values are held.
 */
#include "platform/physical_pixels.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace tallyhop::platform {
namespace {

template <typename Integer>
Integer scaled(double logical, double scale) {
    const double physical = std::round(logical * scale);
    // NaN fails both comparisons below and would reach the cast, where converting it is undefined.
    if (std::isnan(physical)) {
        return 0;
    }
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<Integer>::max());
    // Bounded before the cast, since converting an out-of-range double is undefined. The unsigned
    // lowest is 0: -10 at scale 1.5 gives 0 as a width, -15 as an x.
    if (physical <= lowest) {
        return std::numeric_limits<Integer>::lowest();
    }
    if (physical >= highest) {
        return std::numeric_limits<Integer>::max();
    }
    return static_cast<Integer>(physical);
}

}  // namespace

PhysicalSize physical_size(double width, double height, double scale) {
    return {scaled<std::uint32_t>(width, scale), scaled<std::uint32_t>(height, scale)};
}

PhysicalPosition physical_position(double x, double y, double scale) {
    return {scaled<std::int32_t>(x, scale), scaled<std::int32_t>(y, scale)};
}

Monitor physical_monitor(std::string name, const LogicalArea& area, double scale) {
    return Monitor{std::move(name), physical_size(area.width, area.height, scale),
                   physical_position(area.x, area.y, scale), scale};
}

}  // namespace tallyhop::platform
