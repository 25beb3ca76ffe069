// Zoom In and Zoom Out step through the fixed levels from 30% to 300%.
#include "platform/zoom_steps.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

TEST(ZoomSteps, StepsLandOnTheLevelsAndStopAtTheEnds) {
    struct Case {
        double current;
        double in;
        double out;
    };
    const Case cases[] = {
        {1.0, 1.1, 0.9},     // actual size
        {0.3, 0.5, 0.3},     // the smallest level stays
        {3.0, 3.0, 2.4},     // the largest level stays
        {1.05, 1.1, 1.0},    // between two steps: to the neighbouring steps
        {0.1, 0.3, 0.3},     // below the table (set elsewhere)
        {5.0, 3.0, 3.0},     // above it
        {1.0999, 1.2, 1.0},  // a level read back as a float is its step
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(zoom_in(c.current), c.in) << c.current;
        EXPECT_DOUBLE_EQ(zoom_out(c.current), c.out) << c.current;
    }
}

TEST(ZoomSteps, EveryLevelIsReachedFromActualSizeAndBack) {
    double level = actual_size_zoom;
    int ins = 0;
    while (zoom_in(level) != level) {
        level = zoom_in(level);
        ++ins;
    }
    EXPECT_DOUBLE_EQ(level, 3.0);
    int outs = 0;
    while (zoom_out(level) != level) {
        level = zoom_out(level);
        ++outs;
    }
    EXPECT_DOUBLE_EQ(level, 0.3);
    EXPECT_EQ(static_cast<std::size_t>(outs + 1), zoom_levels().size());
    EXPECT_EQ(ins, 8);
}

}  // namespace
}  // namespace tallyhop::platform
