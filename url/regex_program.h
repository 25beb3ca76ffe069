// The compiled form of a pattern regular expression, shared by the compiler that writes it and
// the matcher that runs it: instructions for a backtracking machine, and the code point sets its
// Set instructions test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "url/code_point_set.h"

namespace tallyhop::url {

struct RegexInstruction {
    enum class Op : std::uint8_t {
        Set,            // matches a code point in set number `value`
        Split,          // try `x` first, then `y`
        Jump,           // continue at `x`
        Save,           // register `value` = position
        CheckProgress,  // fail unless position differs from register `value`
        AssertStart,
        AssertEnd,
        WordBoundary,
        NotWordBoundary,
        Match,
    };
    Op op;
    std::uint32_t value = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

struct RegexProgram {
    std::vector<RegexInstruction> instructions;
    std::vector<CodePointSet> sets;
    // Registers 2g and 2g+1 hold where group g starts and ends (group 0: the whole match); the
    // registers after them mark where each loop iteration began.
    std::size_t group_count = 0;
    std::size_t register_count = 0;
    // The sets then hold the folded form of each member, and the input is folded before the test.
    bool ignore_case = false;
};

}  // namespace tallyhop::url
