// The main window's size and maximised state, kept from one run to the next in a small text file
// in the user's state folder ($XDG_STATE_HOME/tallyhop/window-state on Linux). The position is
// not kept: Wayland compositors place windows themselves.
//
// A missing, unreadable or corrupt file means the first-start size, never a failure: the file is
// only a convenience. Anything but a regular file in its place (a FIFO, a folder, a symbolic
// link, which is never followed) counts as missing. It is written to a temporary file beside it
// and renamed over it, so a crash mid-write leaves the old file or the new one, never half of
// one; the folder is private like the web data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/main_window_settings.h"

namespace tallyhop::platform {

inline constexpr std::string_view window_state_file_name = "window-state";

// The web view's area in logical pixels, as MainWindowSpec's width and height.
struct SavedWindowState {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool maximized = false;

    friend bool operator==(const SavedWindowState&, const SavedWindowState&) = default;
};

// "width=1280\nheight=860\nmaximized=false\n" after a comment line.
std::string format_window_state(const SavedWindowState& state);
// Lines of key=value; blank lines, comments ("#") and unknown keys are skipped. Nothing when a
// width or height is missing, not a plain number, or outside 1..16384, or a value is repeated
// or malformed.
std::optional<SavedWindowState> parse_window_state(std::string_view text);

// The window settings with the saved size and maximised state, kept within the settings' own
// minimum and maximum size. Nothing saved: the settings unchanged.
MainWindowSpec with_saved_state(MainWindowSpec window,
                                const std::optional<SavedWindowState>& saved);

// The state kept in `folder`; nothing when the file is missing, unreadable, not a regular file,
// too large or corrupt. Never blocks.
std::optional<SavedWindowState> load_window_state(const std::string& folder);
// Makes `folder` private (created when missing) and replaces the file in it atomically.
Result<void> save_window_state(const std::string& folder, const SavedWindowState& state);

}  // namespace tallyhop::platform
