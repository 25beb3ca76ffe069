// Logical pixels to physical ones: monitors, window sizes and positions, and the pointer all go
// through one conversion with one rounding.
#include "platform/physical_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tallyhop::platform {
namespace {

TEST(PhysicalPixels, MonitorsAtEachScale) {
    struct Case {
        LogicalArea area;
        double scale;
        PhysicalSize size;
        PhysicalPosition position;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 1, {1920, 1080}, {0, 0}},
        {{0, 0, 960, 540}, 2, {1920, 1080}, {0, 0}},
        // A second monitor right of the first, and one left of and above the origin.
        {{960, 0, 1280, 720}, 2, {2560, 1440}, {1920, 0}},
        {{-683, -384, 683, 384}, 2, {1366, 768}, {-1366, -768}},
        // Odd sizes and positions stay exact at whole scales.
        {{1, 3, 1023, 767}, 2, {2046, 1534}, {2, 6}},
        {{-7, 5, 33, 17}, 3, {99, 51}, {-21, 15}},
        // A fractional scale rounds to the nearest pixel, halves away from zero, both signs.
        {{1, -1, 1023, 767}, 1.5, {1535, 1151}, {2, -2}},
        {{3, -3, 5, 7}, 1.25, {6, 9}, {4, -4}},
    };
    for (const Case& c : cases) {
        const Monitor monitor = physical_monitor("DP-1", c.area, c.scale);
        EXPECT_EQ(monitor.name, "DP-1");
        EXPECT_EQ(monitor.size.width, c.size.width) << c.area.width << " at " << c.scale;
        EXPECT_EQ(monitor.size.height, c.size.height) << c.area.height << " at " << c.scale;
        EXPECT_EQ(monitor.position.x, c.position.x) << c.area.x << " at " << c.scale;
        EXPECT_EQ(monitor.position.y, c.position.y) << c.area.y << " at " << c.scale;
        EXPECT_DOUBLE_EQ(monitor.scale_factor, c.scale);
    }
}

// GDK gives the pointer in logical pixels with fractions where the scale splits a pixel: at scale
// 2 each physical pixel is half a logical one, and the conversion gives it back exactly.
TEST(PhysicalPixels, ThePointerAtScaleTwoIsTheScreensPixel) {
    struct Case {
        double x;
        double y;
        PhysicalPosition position;
    };
    const Case cases[] = {
        {61.5, 228, {123, 456}}, {0, 0, {0, 0}},
        {0.5, 0.5, {1, 1}},      {959.5, 539.5, {1919, 1079}},
        {-0.5, -1.5, {-1, -3}},  {10.26, 10.24, {21, 20}},  // between pixels: the nearest
    };
    for (const Case& c : cases) {
        const PhysicalPosition position = physical_position(c.x, c.y, 2);
        EXPECT_EQ(position.x, c.position.x) << c.x;
        EXPECT_EQ(position.y, c.position.y) << c.y;
    }
}

TEST(PhysicalPixels, SizesAreNeverNegativeAndValuesStayInRange) {
    struct Case {
        double logical;
        double scale;
        std::uint32_t length;
        std::int32_t coordinate;
    };
    constexpr auto int_max = std::numeric_limits<std::int32_t>::max();
    constexpr auto int_min = std::numeric_limits<std::int32_t>::lowest();
    constexpr auto size_max = std::numeric_limits<std::uint32_t>::max();
    const Case cases[] = {
        {-1, 2, 0, -2},
        {-0.2, 1, 0, 0},
        {0.5, 1, 1, 1},
        {1e12, 2, size_max, int_max},
        {-1e12, 2, 0, int_min},
        {std::nan(""), 2, 0, 0},
        {100, std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        const PhysicalSize size = physical_size(c.logical, c.logical, c.scale);
        EXPECT_EQ(size.width, c.length) << c.logical << " at " << c.scale;
        EXPECT_EQ(size.height, c.length) << c.logical << " at " << c.scale;
        const PhysicalPosition position = physical_position(c.logical, c.logical, c.scale);
        EXPECT_EQ(position.x, c.coordinate) << c.logical << " at " << c.scale;
        EXPECT_EQ(position.y, c.coordinate) << c.logical << " at " << c.scale;
    }
}

}  // namespace
}  // namespace tallyhop::platform
