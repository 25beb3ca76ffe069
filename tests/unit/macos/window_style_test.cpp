#include "platform/macos/window_style.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyhop::platform::macos {
namespace {

using platform::TitleBarStyle;

TEST(MacWindowStyle, TitleBarStylesAndButtonsMapOntoTheStyleMask) {
    constexpr std::uint64_t framed =
        ns_window_titled | ns_window_closable | ns_window_miniaturizable | ns_window_resizable;
    struct Case {
        std::string name;
        TitleBarStyle title_bar;
        bool decorations;
        bool resizable;
        WindowStyle expected;
    };
    const Case cases[] = {
        // The window's default: an opaque bar over a full-size content view, so the content
        // view is the window's whole inner size.
        {"visible",
         TitleBarStyle::visible,
         true,
         true,
         {framed | ns_window_full_size_content_view, false, false, false}},
        {"transparent", TitleBarStyle::transparent, true, true, {framed, true, false, false}},
        {"overlay",
         TitleBarStyle::overlay,
         true,
         true,
         {framed | ns_window_full_size_content_view, true, true, true}},
        {"overlay, fixed size",
         TitleBarStyle::overlay,
         true,
         false,
         {(framed & ~ns_window_resizable) | ns_window_full_size_content_view, true, true, true}},
        // No bar to style: the buttons' bits stay, as AppKit keeps them for the keyboard.
        {"overlay, undecorated",
         TitleBarStyle::overlay,
         false,
         true,
         {ns_window_closable | ns_window_miniaturizable | ns_window_resizable, false, false,
          false}},
    };
    for (const Case& c : cases) {
        platform::MainWindowSpec window;
        window.title_bar_style = c.title_bar;
        window.decorations = c.decorations;
        window.resizable = c.resizable;
        EXPECT_EQ(window_style(window), c.expected) << c.name;
    }
}

// The window's default, 1280x860 with a 28-point bar: the content view is 1280x860 and the page
// the 1280x832 below the bar, so none of it is hidden; the overlay page runs under the bar.
TEST(MacWindowStyle, ThePageTakesThePartTheTitleBarLeavesFreeUnlessItIsMeantToRunUnderIt) {
    const ViewRect bounds{0, 0, 1280, 860};
    const ViewRect below_bar{0, 0, 1280, 832};
    platform::MainWindowSpec window;
    window.width = 1280;
    window.height = 860;
    struct Case {
        std::string name;
        TitleBarStyle title_bar;
        bool decorations;
        ViewRect layout;
        ViewRect expected;
    };
    const Case cases[] = {
        {"visible", TitleBarStyle::visible, true, below_bar, below_bar},
        {"transparent", TitleBarStyle::transparent, true, bounds, bounds},
        {"overlay", TitleBarStyle::overlay, true, below_bar, bounds},
        // In full screen the bar leaves the layout rect; the page follows it.
        {"visible, full screen", TitleBarStyle::visible, true, bounds, bounds},
        {"undecorated", TitleBarStyle::overlay, false, bounds, bounds},
        // A layout rect reaching outside the bounds is cut to them.
        {"visible, rect too large",
         TitleBarStyle::visible,
         true,
         {-4, -4, 1300, 840},
         {0, 0, 1280, 836}},
    };
    for (const Case& c : cases) {
        window.title_bar_style = c.title_bar;
        window.decorations = c.decorations;
        EXPECT_EQ(web_view_frame(window_style(window), bounds, c.layout), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tallyhop::platform::macos
