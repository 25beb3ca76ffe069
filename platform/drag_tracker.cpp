/*
 * Turns the desktop's drag signals into enter, over, drop and leave reports, returned as a Next
 * for the backend to carry out. motion() and drop() either report at once or ask for the file
 * list, and files_received() then completes whichever step was waiting for it. A leave takes two
 * calls, leave() and later leave_settled().
 */
#include "platform/drag_tracker.h"

#include <utility>

namespace tallyhop::platform {
namespace {

DragTracker::Next asking_for_files() {
    DragTracker::Next next;
    next.ask_for_files = true;
    return next;
}

}  // namespace

DragTracker::Next DragTracker::report(DragStep step) const {
    return Next{DragEvent{step, m_paths, m_x, m_y}};
}

// The drop ends the drag; a list still awaited for "enter" has been overtaken by it.
DragTracker::Next DragTracker::dropped() {
    Next next = report(DragStep::drop);
    next.finish = true;
    m_active = false;
    m_dropping = false;
    m_files_awaited = false;
    return next;
}

DragTracker::Next DragTracker::motion(double x, double y, bool carries_files) {
    m_leave_waiting = false;
    m_x = x;
    m_y = y;
    if (!m_active) {
        m_active = true;
        m_dropping = false;
        m_paths.clear();
        m_files_awaited = carries_files;
        if (carries_files) {
            return asking_for_files();
        }
        return report(DragStep::enter);
    }
    if (m_files_awaited) {
        // The position is already stored, so the delayed enter carries the newest coordinates.
        return {};
    }
    return report(DragStep::over);
}

DragTracker::Next DragTracker::drop(double x, double y, bool carries_files) {
    m_leave_waiting = false;
    m_dropping = true;
    m_x = x;
    m_y = y;
    if (carries_files) {
        return asking_for_files();
    }
    return dropped();
}

DragTracker::Next DragTracker::files_received(std::vector<std::string> paths) {
    m_paths = std::move(paths);
    if (m_dropping) {
        return dropped();
    }
    if (m_files_awaited) {
        m_files_awaited = false;
        return report(DragStep::enter);
    }
    return {};
}

bool DragTracker::leave() {
    if (!m_active || m_leave_waiting) {
        return false;
    }
    m_leave_waiting = true;
    return true;
}

// Must not be called once a motion has followed leave(): m_leave_waiting is not consulted here, so
// the live drag would be reported as left.
DragTracker::Next DragTracker::leave_settled() {
    m_leave_waiting = false;
    if (!m_active || m_dropping) {
        return {};
    }
    // A list still awaited belongs to this drag, not to the next one.
    m_active = false;
    m_files_awaited = false;
    return report(DragStep::leave);
}

}  // namespace tallyhop::platform
