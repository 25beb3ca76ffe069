// Who the shell is on a Linux desktop: one id for the GApplication, the window's WM_CLASS, the
// desktop entry and the icon theme's icon, so a launcher matches the running window to its entry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tallyhop::platform::gtk {

struct ApplicationIcon {
    // 8-bit RGBA, straight alpha, rows top to bottom: width * height * 4 bytes.
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct ApplicationIdentity {
    std::string id;
    std::string display_name;
    // The icon at several sizes, drawn in the window's title bar, the task switcher and the About
    // dialog even when the icon theme has no icon under the id (a build that is not installed).
    // The window manager picks its size from them; the About dialog shows the 128-pixel one.
    std::vector<ApplicationIcon> icons;
    // What the About dialog says of the product beside its name and version; the description in
    // English, shown translated.
    std::string description;
    std::string website;
    std::string license;  // the licence's text
};

}  // namespace tallyhop::platform::gtk
