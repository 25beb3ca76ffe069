// Zoom levels and stepping between them.
#include "platform/zoom_steps.h"

#include <array>

namespace tallyhop::platform {
namespace {

constexpr std::array<double, 14> levels = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1,
                                           1.2, 1.33, 1.5,  1.7, 2.0, 2.4, 3.0};
// The web view reports a level it was given as a float on some paths: a level within this of a
// step counts as that step.
constexpr double tolerance = 0.005;

}  // namespace

std::span<const double> zoom_levels() {
    return levels;
}

double zoom_in(double current) {
    for (double level : levels) {
        if (level > current + tolerance) {
            return level;
        }
    }
    return levels.back();
}

double zoom_out(double current) {
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (*level < current - tolerance) {
            return *level;
        }
    }
    return levels.front();
}

}  // namespace tallyhop::platform
