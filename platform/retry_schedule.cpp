// The retry pauses: doubling from the first to the longest.
#include "platform/retry_schedule.h"

#include <algorithm>

namespace tallyhop::platform {

unsigned RetrySchedule::next_delay_seconds() {
    m_last_delay_seconds = m_last_delay_seconds == 0
                               ? first_delay_seconds
                               : std::min(m_last_delay_seconds * 2, longest_delay_seconds);
    return m_last_delay_seconds;
}

}  // namespace tallyhop::platform
