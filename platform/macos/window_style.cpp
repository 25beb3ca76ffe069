#include "platform/macos/window_style.h"

#include <algorithm>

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
    if (!window.decorations) {
        return style;
    }
    switch (window.title_bar_style) {
        case platform::TitleBarStyle::visible:
            style.style_mask |= ns_window_full_size_content_view;
            break;
        case platform::TitleBarStyle::transparent:
            style.titlebar_appears_transparent = true;
            break;
        case platform::TitleBarStyle::overlay:
            style.style_mask |= ns_window_full_size_content_view;
            style.titlebar_appears_transparent = true;
            style.title_hidden = true;
            style.page_under_title_bar = true;
            break;
    }
    return style;
}

ViewRect web_view_frame(const WindowStyle& style, const ViewRect& content_bounds,
                        const ViewRect& content_layout_rect) {
    if (style.page_under_title_bar) {
        return content_bounds;
    }
    const double left = std::max(content_bounds.x, content_layout_rect.x);
    const double bottom = std::max(content_bounds.y, content_layout_rect.y);
    const double right = std::min(content_bounds.x + content_bounds.width,
                                  content_layout_rect.x + content_layout_rect.width);
    const double top = std::min(content_bounds.y + content_bounds.height,
                                content_layout_rect.y + content_layout_rect.height);
    return ViewRect{left, bottom, std::max(0.0, right - left), std::max(0.0, top - bottom)};
}

}  // namespace tallyhop::platform::macos
