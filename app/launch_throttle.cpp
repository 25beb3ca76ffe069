/*
 * Decides whether a requested target may go to the system launcher, and wraps an opener so that
 * refusals become errors. admit forgets expired records, looks for a repeat, then checks the rate,
 * and records a launch only when both checks pass. Recent targets live in a list ordered by last
 * request, with a map of iterators into it; the two must change together. There is no lock, so
 * calls must not overlap.
 */
#include "app/launch_throttle.h"

#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace tallyhop::app {

LaunchThrottle::LaunchThrottle(LaunchLimits limits, Clock clock)
    : m_limits(limits), m_clock(std::move(clock)) {}

void LaunchThrottle::forget_before(TimePoint now) {
    // With the default window of 10000 ms, a launch at 0 still counts at 9999 and is forgotten at
    // 10000.
    while (!m_launches.empty() && now - m_launches.front() >= m_limits.rate_window) {
        m_launches.pop_front();
    }
    while (!m_recent.empty() && now - m_recent.front().last_asked >= m_limits.repeat_window) {
        // The map entry goes first, since its key is read from the list node that pop_front
        // destroys.
        m_recent_by_target.erase(m_recent.front().target);
        m_recent.pop_front();
    }
}

bool LaunchThrottle::asked_again(std::string_view target, TimePoint now) {
    auto found = m_recent_by_target.find(target);
    if (found == m_recent_by_target.end()) {
        return false;
    }
    // Asked again: now the most recently asked, at the back.
    found->second->last_asked = now;
    // splice relinks the node without copying it, so the iterator in the map stays valid and the
    // list stays ordered by last request.
    m_recent.splice(m_recent.end(), m_recent, found->second);
    return true;
}

void LaunchThrottle::remember(std::string_view target, TimePoint now) {
    m_recent.push_back({std::string(target), now});
    m_recent_by_target.emplace(std::string(target), std::prev(m_recent.end()));
}

LaunchVerdict LaunchThrottle::admit(std::string_view target) {
    const auto now = m_clock();
    forget_before(now);
    // A repeat is dropped before the rate check, so it neither uses up a launch nor extends a
    // burst.
    if (asked_again(target, now)) {
        return LaunchVerdict::drop_repeat;
    }
    if (m_launches.size() >= m_limits.max_launches) {
        // A burst goes on while drops come less than a rate window apart.
        const bool new_burst = !m_last_drop || now - *m_last_drop >= m_limits.rate_window;
        m_last_drop = now;
        // With the defaults, five launches in the first second and drops at 2 s and 9 s give
        // drop_new_burst, then drop_over_rate.
        return new_burst ? LaunchVerdict::drop_new_burst : LaunchVerdict::drop_over_rate;
    }
    m_launches.push_back(now);
    remember(target, now);
    return LaunchVerdict::launch;
}

TargetOpener throttled_opener(TargetOpener opener, LaunchThrottle throttle,
                              std::function<void(std::string_view line)> report) {
    // Copies of the returned function share this one throttle, so copying a handler does not
    // multiply the allowed launches.
    auto state = std::make_shared<LaunchThrottle>(std::move(throttle));
    return [opener = std::move(opener), state,
            report = std::move(report)](std::string_view target) -> Result<void> {
        switch (state->admit(target)) {
            case LaunchVerdict::launch:
                return opener(target);
            case LaunchVerdict::drop_repeat:
                return make_error("not launched again so soon: " + std::string(target));
            case LaunchVerdict::drop_new_burst: {
                const auto& limits = state->limits();
                report("tallyhop: more than " + std::to_string(limits.max_launches) +
                       " links handed to the system launcher within " +
                       std::to_string(limits.rate_window.count() / 1000) +
                       " s; dropping the rest of this burst");
                break;
            }
            case LaunchVerdict::drop_over_rate:
                break;
        }
        return make_error("too many launches; dropped: " + std::string(target));
    };
}

}  // namespace tallyhop::app
