// The desktop action table. An item that opens a dialog or a bar to fill in ends in an
// ellipsis (U+2026), as GNOME's do.
#include "platform/desktop_actions.h"

#include <array>

#include "platform/translation.h"

namespace tallyhop::platform {

std::span<const DesktopActionEntry> desktop_actions() {
    static const std::array<DesktopActionEntry, 9> table = {{
        {DesktopAction::print, "print", "File", translatable("&Print\u2026"), {"<Control>p"}},
        {DesktopAction::find, "find", "Edit", translatable("&Find\u2026"), {"<Control>f"}},
        {DesktopAction::find_next, "find-next", "Edit", translatable("Find &Next"), {"<Control>g"}},
        {DesktopAction::find_previous,
         "find-previous",
         "Edit",
         translatable("Find Pre&vious"),
         {"<Shift><Control>g"}},
        {DesktopAction::zoom_in,
         "zoom-in",
         "View",
         translatable("Zoom &In"),
         {"<Control>plus", "<Control>equal", "<Control>KP_Add"}},
        {DesktopAction::zoom_out,
         "zoom-out",
         "View",
         translatable("Zoom &Out"),
         {"<Control>minus", "<Control>KP_Subtract"}},
        {DesktopAction::actual_size,
         "zoom-reset",
         "View",
         translatable("&Actual Size"),
         {"<Control>0", "<Control>KP_0"}},
        {DesktopAction::go_back, "go-back", "", "Back", {"<Alt>Left", "Back"}, true},
        {DesktopAction::go_forward, "go-forward", "", "Forward", {"<Alt>Right", "Forward"}, true},
    }};
    return table;
}

}  // namespace tallyhop::platform
