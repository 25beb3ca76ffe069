/*
 * Translates the window settings into AppKit's style mask and title-bar flags. With the default
 * settings the mask is 1 + 2 + 4 + 8 = 15; the overlay style adds bit 15, which gives 32783.
 */
#include "platform/macos/window_style.h"

namespace tallyhop::platform::macos {

WindowStyle window_style(const platform::MainWindowSpec& window) {
    WindowStyle style;
    if (window.decorations) {
        style.style_mask |= ns_window_titled;
    }
    if (window.closable) {
        style.style_mask |= ns_window_closable;
    }
    if (window.minimizable) {
        style.style_mask |= ns_window_miniaturizable;
    }
    if (window.resizable) {
        style.style_mask |= ns_window_resizable;
    }
    // An undecorated window keeps the closable, miniaturizable and resizable bits set above, but
    // leaves before the title-bar style can add the full-size content bit.
    if (!window.decorations) {
        return style;
    }
    switch (window.title_bar_style) {
        case platform::TitleBarStyle::visible:
            break;
        case platform::TitleBarStyle::transparent:
            style.titlebar_appears_transparent = true;
            break;
        case platform::TitleBarStyle::overlay:
            style.style_mask |= ns_window_full_size_content_view;
            style.titlebar_appears_transparent = true;
            style.title_hidden = true;
            break;
    }
    return style;
}

}  // namespace tallyhop::platform::macos
