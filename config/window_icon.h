// A window icon as raw pixels, and the product's default icon compiled into the program.
#pragma once

#include <cstdint>
#include <span>

namespace tallyhop::config {

struct WindowIcon {
    // 8-bit RGBA, straight alpha, rows top to bottom: width * height * 4 bytes.
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The product icon, decoded when the program was built; the pixels live in read-only data.
WindowIcon default_window_icon();

// The same icon at the sizes a desktop draws a window's icon at, smallest first, scaled when the
// program was built: nothing is scaled at run time.
std::span<const WindowIcon> default_window_icon_sizes();

}  // namespace tallyhop::config
