// The steps of a drag over the web view, as the shell reports them: the desktop tells of motion,
// a drop and a leave, and hands over the file list only when asked for it. So "enter" waits for
// the list when the drag carries one, a drop waits for it too, and a leave waits one turn of the
// loop, because GTK sends a leave just before every drop as well.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tallyhop::platform {

class DragTracker {
public:
    // What the backend does next.
    struct Next {
        std::optional<DragEvent> report;  // to the core
        bool ask_for_files = false;       // ask the drag's source for its file list
        bool finish = false;              // tell the source the drop is done, as a copy
    };

    // Positions are in physical pixels. `carries_files`: the drag offers a file list.
    Next motion(double x, double y, bool carries_files);
    Next drop(double x, double y, bool carries_files);
    // The file list the backend asked for.
    Next files_received(std::vector<std::string> paths);
    // True when the backend is to call leave_settled() once the loop has run, unless a motion
    // or a drop comes first; false when there is nothing to leave or a settle is waiting already.
    bool leave();
    // The leave is reported unless a drop came meanwhile.
    Next leave_settled();

private:
    Next report(DragStep step) const;
    Next dropped();

    bool m_active = false;
    bool m_dropping = false;
    bool m_files_awaited = false;  // "enter" waits for the file list
    bool m_leave_waiting = false;
    std::vector<std::string> m_paths;
    double m_x = 0;
    double m_y = 0;
};

}  // namespace tallyhop::platform
