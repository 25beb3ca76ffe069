// A small backtracking regular expression engine for URL pattern components: the ECMAScript
// syntax with the "v" flag that URL patterns use, minus backreferences and lookaround.
// Matching runs on an explicit stack (no recursion per input character) with a step budget, so
// neither a long URL nor a pathological pattern can exhaust the thread's stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "url/code_point_set.h"

namespace tallyhop::url {

class Regex {
public:
    // Fails on syntax the engine does not accept (including what the "v" flag forbids).
    static Result<Regex> compile(std::string_view pattern, bool ignore_case = false);

    enum class Outcome { match, no_match, gave_up };

    // A run may take this many steps plus 100 per input byte before it gives up.
    static constexpr std::size_t default_step_budget = 1'000'000;

    // Matches from the start of input (the patterns carry their own anchors). On a match,
    // groups receives one entry per capturing group, nullopt for a group that took no part.
    // gave_up: the step budget ran out before an answer.
    Outcome run(std::string_view input,
                std::vector<std::optional<std::string_view>>* groups = nullptr,
                std::size_t step_budget = default_step_budget) const;
    // True on a match only: no match and a run out of budget are both false.
    bool exec(std::string_view input,
              std::vector<std::optional<std::string_view>>* groups = nullptr) const {
        return run(input, groups) == Outcome::match;
    }

    std::size_t group_count() const { return m_group_count; }

    struct Instruction;

private:
    std::vector<Instruction> m_program;
    std::vector<CodePointSet> m_sets;
    std::size_t m_group_count = 0;
    std::size_t m_register_count = 0;
    bool m_ignore_case = false;
};

struct Regex::Instruction {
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

}  // namespace tallyhop::url
