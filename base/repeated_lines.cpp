/*
 * Decides which of many similar lines get written, and sums up the rest. There is no timer:
 * periods are closed when add() or due() is called, so a count comes out at the first such call
 * after its period ends. A list ordered by time and a map by name describe the same subjects, and
 * entries enter and leave the two together.
 */
#include "base/repeated_lines.h"

#include <iterator>
#include <utility>

namespace tallyhop {

RepeatedLines::RepeatedLines(std::string kind, RepeatedLineLimits limits, Clock clock)
    : m_kind(std::move(kind)), m_limits(limits), m_clock(std::move(clock)) {}

std::string RepeatedLines::period_text() const {
    return m_limits.period == std::chrono::minutes(1)
               ? "a minute"
               : std::to_string(m_limits.period.count()) + " ms";
}

std::string RepeatedLines::count_line(std::string_view subject, std::size_t count) const {
    return "tallyhop: " + m_kind + " " + std::string(subject) + ": " + std::to_string(count) +
           (count == 1 ? " more time" : " more times") + " within " + period_text();
}

void RepeatedLines::close_periods(TimePoint now, std::vector<std::string>& out) {
    while (!m_subjects.empty() && now - m_subjects.front().written >= m_limits.period) {
        const Subject& subject = m_subjects.front();
        if (subject.held_back > 0) {
            out.push_back(count_line(subject.name, subject.held_back));
        }
        // The name lives in the list element, so the map entry has to go before pop_front()
        // destroys it.
        m_by_name.erase(subject.name);
        m_subjects.pop_front();
    }
    if (m_others_held_back > 0 && now - m_others_since >= m_limits.period) {
        out.push_back("tallyhop: " + m_kind + " " + std::to_string(m_others_held_back) +
                      " more addresses within " + period_text() + "; not listed");
        m_others_held_back = 0;
    }
}

std::vector<std::string> RepeatedLines::due() {
    std::vector<std::string> out;
    close_periods(m_clock(), out);
    return out;
}

std::vector<std::string> RepeatedLines::add(std::string_view subject, std::string line) {
    const TimePoint now = m_clock();
    std::vector<std::string> out;
    close_periods(now, out);
    // The period is not extended: it runs from the written line, so a subject that keeps failing
    // is still written again.
    if (auto found = m_by_name.find(subject); found != m_by_name.end()) {
        ++found->second->held_back;
        return out;
    }
    if (m_subjects.size() >= m_limits.lines_per_period) {
        // The first line held back starts this count's own period: with 20 subjects listed, that
        // is the 21st.
        if (m_others_held_back == 0) {
            m_others_since = now;
        }
        ++m_others_held_back;
        return out;
    }
    m_subjects.push_back({std::string(subject), now, 0});
    m_by_name.emplace(std::string(subject), std::prev(m_subjects.end()));
    out.push_back(std::move(line));
    return out;
}

}  // namespace tallyhop
