// A small backtracking regular expression engine for URL pattern components: the ECMAScript
// syntax with the "v" flag that URL patterns use, minus backreferences and lookaround.
// Matching runs on an explicit stack (no recursion per input character) with a step budget, so
// neither a long URL nor a pathological pattern can exhaust the thread's stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "url/regex_program.h"

namespace tallyhop::url {

class Regex {
public:
    Regex() = default;  // a placeholder: only a compiled one may run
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

    std::size_t group_count() const { return m_program.group_count; }

private:
    explicit Regex(RegexProgram program) : m_program(std::move(program)) {}

    RegexProgram m_program;
};

}  // namespace tallyhop::url
