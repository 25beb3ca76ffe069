/*
 * Builds and combines sets of code points held as inclusive ranges. Operations change the range
 * list first and then call normalize(), which restores sorted, non-touching ranges and rebuilds
 * the ASCII bitmap. Lookup, intersection, complement and equality all depend on that form, so a
 * new operation that edits m_ranges must end the same way.
 */
#include "url/code_point_set.h"

#include <algorithm>

namespace tallyhop::url {

CodePointSet CodePointSet::range(char32_t first, char32_t last) {
    CodePointSet set;
    set.add(first, last);
    return set;
}

CodePointSet CodePointSet::of_ranges(std::vector<Range> ranges) {
    std::erase_if(ranges, [](Range& range) {
        range.second = std::min(range.second, max_code_point);
        return range.first > range.second;
    });
    CodePointSet set;
    set.m_ranges = std::move(ranges);
    set.normalize();
    return set;
}

void CodePointSet::add(char32_t first, char32_t last) {
    // Clamping comes before the order test, so a range that starts above the maximum turns into an
    // inverted one and is dropped.
    last = std::min(last, max_code_point);
    if (first > last) {
        return;
    }
    m_ranges.emplace_back(first, last);
    normalize();
}

CodePointSet& CodePointSet::operator|=(const CodePointSet& other) {
    m_ranges.insert(m_ranges.end(), other.m_ranges.begin(), other.m_ranges.end());
    normalize();
    return *this;
}

// Walks both sorted lists together and steps past whichever range ends first, since it cannot meet
// anything later in the other list. {0-10, 20-30} and {5-25} give 5-10, then 20-25.
CodePointSet& CodePointSet::operator&=(const CodePointSet& other) {
    std::vector<Range> result;
    auto a = m_ranges.begin();
    auto b = other.m_ranges.begin();
    while (a != m_ranges.end() && b != other.m_ranges.end()) {
        char32_t first = std::max(a->first, b->first);
        char32_t last = std::min(a->second, b->second);
        if (first <= last) {
            result.emplace_back(first, last);
        }
        (a->second < b->second) ? ++a : ++b;
    }
    m_ranges = std::move(result);
    normalize();
    return *this;
}

CodePointSet CodePointSet::complement() const {
    CodePointSet result;
    // The lowest code point not yet accounted for. For the single range 0x41-0x5A the gaps are
    // 0-0x40 and 0x5B-0x10FFFF; an empty set yields the full range.
    char32_t next = 0;
    for (const auto& [first, last] : m_ranges) {
        if (first > next) {
            result.m_ranges.emplace_back(next, first - 1);
        }
        next = last + 1;
    }
    // A last range ending at the maximum leaves next one past it, and no gap remains.
    if (next <= max_code_point) {
        result.m_ranges.emplace_back(next, max_code_point);
    }
    result.normalize();
    return result;
}

bool CodePointSet::contains_beyond_ascii(char32_t code_point) const {
    // Finds the first range starting after the code point; only the one before it can hold the
    // code point.
    auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), code_point,
                                  [](char32_t value, const Range& r) { return value < r.first; });
    return after != m_ranges.begin() && code_point <= std::prev(after)->second;
}

void CodePointSet::normalize() {
    std::sort(m_ranges.begin(), m_ranges.end());
    std::vector<Range> merged;
    for (const Range& r : m_ranges) {
        // The + 1 also joins neighbours: 0x61-0x63 and 0x64-0x66 become 0x61-0x66, so equal sets
        // have equal lists.
        if (!merged.empty() && r.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, r.second);
        } else {
            merged.push_back(r);
        }
    }
    m_ranges = std::move(merged);
    m_ascii.reset();
    for (const auto& [first, last] : m_ranges) {
        if (first >= 0x80) {
            break;
        }
        // A range may run past ASCII; the cut at 0x7F keeps set() within the 128 bits.
        for (char32_t c = first; c <= std::min<char32_t>(last, 0x7F); ++c) {
            m_ascii.set(c);
        }
    }
}

}  // namespace tallyhop::url
