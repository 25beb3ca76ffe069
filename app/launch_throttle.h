// Keeps a page from flooding the desktop through the system launcher. A target asked for again
// within a moment of its last request is not launched again, and launches beyond a small rate
// are dropped until the rate falls.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::app {

enum class LaunchVerdict {
    launch,
    drop_repeat,     // the target was launched, and asked for again within the repeat window
    drop_new_burst,  // over the rate, the first drop after a rate window without drops
    drop_over_rate,  // over the rate, in a burst already reported
};

// A launched target is not launched again while it keeps being asked for less than
// `repeat_window` apart; at most `max_launches` launches start within any `rate_window`.
struct LaunchLimits {
    std::chrono::milliseconds repeat_window{2000};
    std::size_t max_launches = 5;
    std::chrono::milliseconds rate_window{10000};
};

class LaunchThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit LaunchThrottle(LaunchLimits limits = {}, Clock clock = std::chrono::steady_clock::now);

    // Decides whether `target` may be launched now; a `launch` verdict counts as a launch.
    LaunchVerdict admit(std::string_view target);

    const LaunchLimits& limits() const { return m_limits; }

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Remembered {
        std::string target;
        TimePoint last_asked;
    };
    using RecentList = std::list<Remembered>;

    void forget_before(TimePoint now);
    bool asked_again(std::string_view target, TimePoint now);
    void remember(std::string_view target, TimePoint now);

    LaunchLimits m_limits;
    Clock m_clock;
    std::deque<TimePoint> m_launches;  // inside the rate window, oldest first
    // Launched targets asked for within the repeat window, least recently asked first, so that
    // forgetting takes from the front. Nothing else bounds it, and nothing needs to: an entry is
    // made only by a launch, which the rate limits, and stays only while the page keeps asking.
    RecentList m_recent;
    std::map<std::string, RecentList::iterator, std::less<>> m_recent_by_target;
    std::optional<TimePoint> m_last_drop;
};

// `opener` behind `throttle`. A dropped launch is an error for the caller; the first drop of each
// burst is reported through `report` with one line of text.
using TargetOpener = std::function<Result<void>(std::string_view target)>;
TargetOpener throttled_opener(TargetOpener opener, LaunchThrottle throttle,
                              std::function<void(std::string_view line)> report);

}  // namespace tallyhop::app
