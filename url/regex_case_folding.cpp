#include "url/regex_case_folding.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/text.h"
#include "url/text_properties.h"

namespace tallyhop::url {
namespace {

// Every code point whose folded form differs from itself, with that form; built once. Case
// exists only in the first two planes.
const std::vector<std::pair<char32_t, char32_t>>& folding_pairs() {
    constexpr char32_t last_cased = 0x1FFFF;
    static const auto pairs = [] {
        std::vector<std::pair<char32_t, char32_t>> found;
        for (char32_t c = 0; c <= last_cased; ++c) {
            if (char32_t folded = case_fold(c); folded != c) {
                found.emplace_back(c, folded);
            }
        }
        return found;
    }();
    return pairs;
}

}  // namespace

char32_t case_fold(char32_t c) {
    if (c < 0x80) {
        return to_ascii_lower(c);
    }
    return unicode::simple_case_fold(c);
}

CodePointSet add_case_folds(CodePointSet set) {
    // The pairs are in code point order: each range of the set reads only the pairs inside it.
    const auto& pairs = folding_pairs();
    std::vector<CodePointSet::Range> folded;
    for (const auto& [first, last] : set.ranges()) {
        auto pair = std::lower_bound(pairs.begin(), pairs.end(), first,
                                     [](const auto& entry, char32_t c) { return entry.first < c; });
        for (; pair != pairs.end() && pair->first <= last; ++pair) {
            folded.emplace_back(pair->second, pair->second);
        }
    }
    set |= CodePointSet::of_ranges(std::move(folded));
    return set;
}

}  // namespace tallyhop::url
