// Where the find bar stands among the page's matches, and the count it shows ("3 of 12",
// "No matches"). The web view finds and counts; it does not say which match is current, so the
// position is kept here: the first match after a new search, then one step per Find Next or Find
// Previous, wrapping at either end as the search does.
#pragma once

#include <cstdint>
#include <string>

#include "platform/translation.h"

namespace tallyhop::platform {

class FindPosition {
public:
    // The most matches counted; more show as "1 of 1000+".
    static constexpr std::uint32_t max_counted = 1000;

    // A new search text: its first match, count not known yet. An empty text is no search.
    void start(bool empty_text);
    // The web view's count for the current text; a count above max_counted means "more".
    void counted(std::uint64_t count);
    void next();
    void previous();
    void clear() { *this = FindPosition(); }

    // "3 of 12", "1 of 1000+", "No matches" in the user's language; "" with no search or before
    // the count is known.
    std::string status_text(const Translation& translation = untranslated()) const;
    std::uint32_t current() const { return m_current; }

private:
    bool m_searching = false;
    bool m_counted = false;
    bool m_more = false;
    std::uint32_t m_count = 0;
    std::uint32_t m_current = 0;  // 1-based; 0 with no match
};

}  // namespace tallyhop::platform
