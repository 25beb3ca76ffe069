// Keeps a page from flooding the desktop with notifications. Notifications with the same tag are
// one notification on the desktop (a new one replaces the old, as the page asked by reusing the
// tag); beyond a small rate, new notifications are dropped until the rate falls, and the first
// drop of each burst is worth one line on standard error.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::platform {

enum class NotificationVerdict {
    show,
    drop_new_burst,  // over the rate, the first drop after a rate window without drops
    drop_over_rate,  // over the rate, in a burst already reported
};

struct NotificationLimits {
    std::size_t max_shown = 5;
    std::chrono::milliseconds rate_window{10000};
};

struct NotificationPlan {
    NotificationVerdict verdict = NotificationVerdict::show;
    // The desktop's identifier for it: the same for the same tag, so the desktop replaces the
    // earlier one; a fresh one for each untagged notification. Empty when dropped.
    std::string desktop_id;
};

class NotificationThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit NotificationThrottle(NotificationLimits limits = {},
                                  Clock clock = std::chrono::steady_clock::now);

    // Decides whether a notification with `tag` ("" for none) is shown now; a shown one counts
    // towards the rate.
    NotificationPlan admit(std::string_view tag);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    NotificationLimits m_limits;
    Clock m_clock;
    std::deque<TimePoint> m_shown;  // inside the rate window, oldest first
    std::optional<TimePoint> m_last_drop;
    std::uint64_t m_untagged = 0;
};

// The title and body as the desktop gets them: at most `max_bytes` bytes each, cut at a
// character boundary with "..." added, so a page cannot hand the desktop megabytes of text.
inline constexpr std::size_t max_notification_title_bytes = 200;
inline constexpr std::size_t max_notification_body_bytes = 1000;
std::string clip_notification_text(std::string_view text, std::size_t max_bytes);

}  // namespace tallyhop::platform
