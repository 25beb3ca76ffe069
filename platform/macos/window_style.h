// The main window's frame as AppKit takes it, worked out without AppKit: the style mask and the
// title-bar settings for the window settings' decorations, buttons and title-bar style.
#pragma once

#include <cstdint>

#include "platform/main_window_settings.h"

namespace tallyhop::platform::macos {

// NSWindowStyleMask bits as AppKit documents them (borderless is no bit at all).
inline constexpr std::uint64_t ns_window_titled = 1ull << 0;
inline constexpr std::uint64_t ns_window_closable = 1ull << 1;
inline constexpr std::uint64_t ns_window_miniaturizable = 1ull << 2;
inline constexpr std::uint64_t ns_window_resizable = 1ull << 3;
inline constexpr std::uint64_t ns_window_full_size_content_view = 1ull << 15;

struct WindowStyle {
    std::uint64_t style_mask = 0;
    bool titlebar_appears_transparent = false;  // NSWindow.titlebarAppearsTransparent
    bool title_hidden = false;                  // NSWindow.titleVisibility = NSWindowTitleHidden

    friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

// Title-bar styles: visible is AppKit's own bar; transparent draws the bar over the window's
// background, title shown; overlay lets the web view run under the bar (full-size content view),
// the title hidden and the traffic-light buttons kept. A window without decorations has no bar,
// so its title-bar style does nothing.
WindowStyle window_style(const platform::MainWindowSpec& window);

}  // namespace tallyhop::platform::macos
