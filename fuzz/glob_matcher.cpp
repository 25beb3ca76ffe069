// Fuzzes both glob flavours. Input: pattern, a newline, then the text. For label patterns without
// sets, the backtracking matcher is checked against a plain dynamic-programming matcher.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/glob.h"

namespace {

bool reference_match(std::string_view pattern, std::string_view text) {
    // reachable[j]: the pattern prefix so far can consume exactly text[0..j).
    std::vector<char> reachable(text.size() + 1, 0);
    reachable[0] = 1;
    for (char p : pattern) {
        std::vector<char> next(text.size() + 1, 0);
        for (std::size_t j = 0; j <= text.size(); ++j) {
            if (p == '*') {
                next[j] = reachable[j] || (j > 0 && next[j - 1]);
            } else if (j > 0 && reachable[j - 1] && (p == '?' || p == text[j - 1])) {
                next[j] = 1;
            }
        }
        reachable.swap(next);
    }
    return reachable[text.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    if (split == std::string_view::npos || split > 256) {
        return 0;
    }
    const std::string_view pattern = input.substr(0, split);
    const std::string_view text = input.substr(split + 1);

    if (auto label = tallyhop::GlobPattern::compile(pattern)) {
        const bool matched = label->matches(text);
        if (pattern.find('[') == std::string_view::npos &&
            matched != reference_match(pattern, text)) {
            std::abort();
        }
    }
    if (auto path = tallyhop::PathPattern::compile(pattern)) {
        const bool strict = path->matches(text, {.require_literal_leading_dot = true});
        const bool loose = path->matches(text, {.require_literal_leading_dot = false});
        if (strict && !loose) {
            std::abort();  // the leading-dot rule only ever removes matches
        }
    }
    return 0;
}
