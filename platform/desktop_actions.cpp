// The desktop action table.
#include "platform/desktop_actions.h"

#include <array>

namespace tallyhop::platform {

// The returned span points into a function-local static, built once on the first call, so it and
// the key lists stay valid after the call returns.
std::span<const DesktopActionEntry> desktop_actions() {
    // The size must follow the number of rows: an extra row fails to compile, while a missing one
    // leaves a blank entry whose action reads as print, the enum's zero value. Row order matters
    // too, since it is the menu order within each submenu.
    static const std::array<DesktopActionEntry, 9> table = {{
        {DesktopAction::print, "print", "File", "&Print...", {"<Control>p"}},
        {DesktopAction::find, "find", "Edit", "&Find...", {"<Control>f"}},
        {DesktopAction::find_next, "find-next", "Edit", "Find &Next", {"<Control>g"}},
        {DesktopAction::find_previous,
         "find-previous",
         "Edit",
         "Find Pre&vious",
         {"<Shift><Control>g"}},
        {DesktopAction::zoom_in,
         "zoom-in",
         "View",
         "Zoom &In",
         {"<Control>plus", "<Control>equal", "<Control>KP_Add"}},
        {DesktopAction::zoom_out,
         "zoom-out",
         "View",
         "Zoom &Out",
         {"<Control>minus", "<Control>KP_Subtract"}},
        {DesktopAction::actual_size,
         "zoom-reset",
         "View",
         "&Actual Size",
         {"<Control>0", "<Control>KP_0"}},
        {DesktopAction::go_back, "go-back", "", "Back", {"<Alt>Left", "Back"}, true},
        {DesktopAction::go_forward, "go-forward", "", "Forward", {"<Alt>Right", "Forward"}, true},
    }};
    return table;
}

}  // namespace tallyhop::platform
