// Notification coalescing, rate limit and text limits.
#include "platform/notification_throttle.h"

#include "base/text.h"

namespace tallyhop::platform {
namespace {

// Tags are the page's text; the identifier keeps a bounded part of it (a collision only merges
// two of the page's own notifications).
constexpr std::size_t max_tag_bytes = 200;

}  // namespace

NotificationThrottle::NotificationThrottle(NotificationLimits limits, Clock clock)
    : m_limits(limits), m_clock(std::move(clock)) {}

NotificationPlan NotificationThrottle::admit(std::string_view tag) {
    const TimePoint now = m_clock();
    while (!m_shown.empty() && now - m_shown.front() >= m_limits.rate_window) {
        m_shown.pop_front();
    }
    if (m_shown.size() >= m_limits.max_shown) {
        const bool new_burst = !m_last_drop || now - *m_last_drop >= m_limits.rate_window;
        m_last_drop = now;
        return {
            new_burst ? NotificationVerdict::drop_new_burst : NotificationVerdict::drop_over_rate,
            ""};
    }
    m_shown.push_back(now);
    if (tag.empty()) {
        return {NotificationVerdict::show, "page-" + std::to_string(++m_untagged)};
    }
    return {NotificationVerdict::show, "tag-" + clip_notification_text(tag, max_tag_bytes)};
}

std::string clip_notification_text(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return std::string(text);
    }
    constexpr std::string_view ellipsis = "...";
    const std::size_t room = max_bytes > ellipsis.size() ? max_bytes - ellipsis.size() : 0;
    return std::string(utf8_prefix(text, room)) + std::string(ellipsis);
}

}  // namespace tallyhop::platform
