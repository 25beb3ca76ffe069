/*
 * Admits downloads against a quota that each gesture refills, and hands the refusal text to the
 * first refused caller alone. The caller passes in the time, so nothing here reads a clock.
 */
#include "platform/download_gate.h"

namespace tallyhop::platform {

void DownloadGate::user_gesture(Clock::time_point now) {
    m_gesture = now;
    m_admitted = 0;
    m_told = false;
}

DownloadAdmission DownloadGate::admit(Clock::time_point now) {
    // A `now` before the gesture counts as too late; exactly five seconds after it is still
    // recent.
    const bool recent = m_gesture && now >= *m_gesture && now - *m_gesture <= gesture_lifetime;
    if (recent && m_admitted < downloads_per_gesture) {
        ++m_admitted;
        return {true, {}};
    }
    if (m_told) {
        return {false, {}};
    }
    m_told = true;
    if (recent) {
        return {false, "The page wanted to download more than " +
                           std::to_string(downloads_per_gesture) +
                           " files at once; the others were not saved."};
    }
    return {false,
            "The page wanted to download a file without a click or key press; it was not "
            "saved."};
}

}  // namespace tallyhop::platform
