/*
 * Compares each end with the one before, whose time is replaced even when the answer is show_page.
 */
#include "platform/crash_recovery.h"

namespace tallyhop::platform {

CrashRecovery::Next CrashRecovery::process_ended(Clock::time_point now) {
    const bool repeated = m_last_end && now - *m_last_end < repeat_window;
    m_last_end = now;
    return repeated ? Next::show_page : Next::reload;
}

}  // namespace tallyhop::platform
