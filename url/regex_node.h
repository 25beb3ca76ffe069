// A parsed pattern regular expression: the tree the parser builds and the compiler reads.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "url/code_point_set.h"
#include "url/regex_program.h"

namespace tallyhop::url {

// The upper bound of "*", "+" and "{n,}".
inline constexpr std::uint32_t unbounded_repeat = std::numeric_limits<std::uint32_t>::max();

struct RegexNode {
    enum class Kind { Empty, Set, Concat, Alternation, Capture, Group, Repeat, Assert };
    Kind kind = Kind::Empty;
    CodePointSet set;
    std::vector<RegexNode> children;
    std::uint32_t group = 0;  // Capture: group index
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    bool greedy = true;
    RegexInstruction::Op assertion = RegexInstruction::Op::AssertStart;
};

struct ParsedRegex {
    RegexNode root;
    std::uint32_t group_count = 0;
};

}  // namespace tallyhop::url
