// The main window's frame as AppKit takes it, worked out without AppKit: the style mask and the
// title-bar settings for the window settings' decorations, buttons and title-bar style, and where
// the web view goes in the window's content view.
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
    // The page runs under the title bar (overlay); otherwise it starts below the bar.
    bool page_under_title_bar = false;

    friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

// Title-bar styles: visible is AppKit's opaque bar, title shown, over a full-size content view
// (the content view is the window's whole inner size: 1280x860 makes a 1280x860 frame);
// transparent draws the bar over the window's background, title shown; overlay lets the web view
// run under the bar (full-size content view), the title hidden and the traffic-light buttons
// kept. A window without decorations has no bar, so its title-bar style does nothing.
WindowStyle window_style(const platform::MainWindowSpec& window);

// A rectangle in the content view's own coordinates (AppKit's: origin at the bottom-left).
struct ViewRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The web view's frame in the content view. Under an opaque bar over a full-size content view
// the top of the page would be hidden (WebKit's automatic inset for it is not public API), so
// the page takes NSWindow.contentLayoutRect, the part the bar leaves free; the overlay style
// means the page to run under the bar and takes the whole content view. The layout rect is kept
// inside the bounds.
ViewRect web_view_frame(const WindowStyle& style, const ViewRect& content_bounds,
                        const ViewRect& content_layout_rect);

}  // namespace tallyhop::platform::macos
