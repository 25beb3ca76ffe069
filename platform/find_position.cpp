// The find bar's position and count text.
#include "platform/find_position.h"

namespace tallyhop::platform {

void FindPosition::start(bool empty_text) {
    clear();
    // clear() also dropped the old count, so next() and previous() do nothing until counted()
    // brings a new one.
    m_searching = !empty_text;
}

void FindPosition::counted(std::uint64_t count) {
    if (!m_searching) {
        return;
    }
    m_counted = true;
    // A count of 1500 is kept as 1000 and shown with a plus; exactly 1000 has none.
    m_more = count > max_counted;
    m_count = m_more ? max_counted : static_cast<std::uint32_t>(count);
    // A recount of the same text keeps the position where it can: at match 8, a new count of 5
    // moves it to 5.
    if (m_count == 0) {
        m_current = 0;
    } else if (m_current == 0) {
        m_current = 1;
    } else if (m_current > m_count) {
        m_current = m_count;
    }
}

void FindPosition::next() {
    if (m_count > 0) {
        // With 12 matches, 11 becomes 12, and 12 becomes 12 % 12 + 1 = 1.
        m_current = m_current % m_count + 1;
    }
}

void FindPosition::previous() {
    if (m_count > 0) {
        m_current = m_current <= 1 ? m_count : m_current - 1;
    }
}

std::string FindPosition::status_text(const Translation& translation) const {
    if (!m_searching || !m_counted) {
        return "";
    }
    if (m_count == 0) {
        return translation.translate("No matches");
    }
    const std::string current = std::to_string(m_current);
    const std::string count = std::to_string(m_count) + (m_more ? "+" : "");
    return fill_placeholders(translation.translate("{current} of {count}"),
                             {{"current", current}, {"count", count}});
}

}  // namespace tallyhop::platform
