// The life-cycle events of the run cycle, as the run callback and the shell's observers see them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tallyhop::app {

enum class LifecycleKind {
    ready,            // launch completed; the set-up step runs next
    reopen,           // the user activated the running application again
    opened,           // the system asked to open `urls`
    close_requested,  // a window's close was asked for (`window_label`)
    destroyed,        // a window is gone (`window_label`)
    exit_requested,   // the last window went away; the loop exits unless prevented
    exit,             // the loop stopped or the application will terminate; delivered once
};

struct LifecycleEvent {
    LifecycleKind kind = LifecycleKind::ready;
    std::string window_label;
    std::vector<std::string> urls;
    bool has_visible_windows = false;
    std::optional<int> exit_code;  // exit: the loop's code; exit_requested: none
};

}  // namespace tallyhop::app
