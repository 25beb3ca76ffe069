#include "platform/macos/screen_geometry.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

TEST(MacScreenGeometry, BottomLeftRectsBecomeTopLeftPhysicalPositions) {
    struct Case {
        ScreenRect rect;
        double primary_height;
        double scale;
        std::int32_t x;
        std::int32_t y;
    };
    const Case cases[] = {
        // A window touching the top of a 900-point primary screen.
        {{100, 40, 1280, 860}, 900, 1, 100, 0},
        {{100, 40, 1280, 860}, 900, 2, 200, 0},
        // The bottom-left corner of the screen.
        {{0, 0, 10, 10}, 900, 1, 0, 890},
        // A screen above the primary one (positive y beyond its height) and one to its left.
        {{-1440, 900, 1440, 900}, 900, 1, -1440, -900},
        // Fractional points round to the nearest pixel.
        {{10.25, 0, 10, 10.5}, 100, 2, 21, 179},
    };
    for (const auto& c : cases) {
        auto position = top_left_position(c.rect, c.primary_height, c.scale);
        EXPECT_EQ(position.x, c.x);
        EXPECT_EQ(position.y, c.y);
    }
}

TEST(MacScreenGeometry, SizesScaleAndNeverGoNegative) {
    auto size = physical_size(1280, 860, 2);
    EXPECT_EQ(size.width, 2560u);
    EXPECT_EQ(size.height, 1720u);
    auto empty = physical_size(-5, 0, 2);
    EXPECT_EQ(empty.width, 0u);
    EXPECT_EQ(empty.height, 0u);
}

TEST(MacScreenGeometry, TopAndBottomEdgesAreMirrorImages) {
    // 10 points below the top of a 900-point screen, 860 tall: the bottom edge is at y 30.
    EXPECT_DOUBLE_EQ(bottom_edge_from_top(10, 860, 900), 30);
    const double top = 123;
    const double bottom = bottom_edge_from_top(top, 200, 1000);
    auto back = top_left_position({0, bottom, 50, 200}, 1000, 1);
    EXPECT_EQ(back.y, 123);
}

TEST(MacScreenGeometry, ViewPointsCountFromTheTopWhetherTheViewIsFlippedOrNot) {
    auto flipped = view_point_from_top(10, 20, 860, true, 2);
    EXPECT_DOUBLE_EQ(flipped.x, 20);
    EXPECT_DOUBLE_EQ(flipped.y, 40);
    auto unflipped = view_point_from_top(10, 20, 860, false, 2);
    EXPECT_DOUBLE_EQ(unflipped.x, 20);
    EXPECT_DOUBLE_EQ(unflipped.y, 1680);
}

}  // namespace
}  // namespace tallyhop::platform::macos
