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
        {"visible", TitleBarStyle::visible, true, true, {framed, false, false}},
        {"transparent", TitleBarStyle::transparent, true, true, {framed, true, false}},
        {"overlay",
         TitleBarStyle::overlay,
         true,
         true,
         {framed | ns_window_full_size_content_view, true, true}},
        {"overlay, fixed size",
         TitleBarStyle::overlay,
         true,
         false,
         {(framed & ~ns_window_resizable) | ns_window_full_size_content_view, true, true}},
        // No bar to style: the buttons' bits stay, as AppKit keeps them for the keyboard.
        {"overlay, undecorated",
         TitleBarStyle::overlay,
         false,
         true,
         {ns_window_closable | ns_window_miniaturizable | ns_window_resizable, false, false}},
    };
    for (const Case& c : cases) {
        platform::MainWindowSpec window;
        window.title_bar_style = c.title_bar;
        window.decorations = c.decorations;
        window.resizable = c.resizable;
        EXPECT_EQ(window_style(window), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tallyhop::platform::macos
