// The desktop's file manager, asked over the session bus (the freedesktop FileManager1 interface)
// to show items with them selected.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace tallyhop::platform::gtk {

// Shows the folders of these absolute paths with the items selected; nothing to do for none.
// GDBus may be used from any thread, so this runs on the caller's and may wait there for the file
// manager's answer. The error is the bus's or the file manager's.
Result<void> show_in_file_manager(const std::vector<std::string>& paths);

}  // namespace tallyhop::platform::gtk
