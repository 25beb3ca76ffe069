// A set of Unicode code points as sorted, disjoint ranges, with a bitmap for ASCII so the common
// test is one bit lookup. The pattern regex engine's character classes are these sets.
#pragma once

#include <bitset>
#include <utility>
#include <vector>

namespace tallyhop::url {

class CodePointSet {
public:
    static constexpr char32_t max_code_point = 0x10FFFF;
    using Range = std::pair<char32_t, char32_t>;  // first, last (inclusive)

    CodePointSet() = default;
    static CodePointSet of(char32_t code_point) { return range(code_point, code_point); }
    static CodePointSet range(char32_t first, char32_t last);
    // Many ranges at once, in any order, overlapping or not: one sort instead of one per range.
    static CodePointSet of_ranges(std::vector<Range> ranges);

    void add(char32_t first, char32_t last);
    CodePointSet& operator|=(const CodePointSet& other);
    CodePointSet& operator&=(const CodePointSet& other);
    CodePointSet complement() const;

    bool contains(char32_t code_point) const {
        return code_point < 0x80 ? m_ascii.test(code_point) : contains_beyond_ascii(code_point);
    }
    const std::vector<Range>& ranges() const { return m_ranges; }
    bool operator==(const CodePointSet& other) const { return m_ranges == other.m_ranges; }

private:
    bool contains_beyond_ascii(char32_t code_point) const;
    // Sorts and merges overlapping or adjacent ranges, then refreshes the ASCII bitmap.
    void normalize();

    std::vector<Range> m_ranges;
    std::bitset<128> m_ascii;
};

}  // namespace tallyhop::url
