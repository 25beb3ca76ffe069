// The matcher of pattern regular expressions: runs a compiled program as a backtracking machine
// on an explicit stack (no recursion per input character), within a step budget.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "url/regex.h"
#include "url/regex_program.h"

namespace tallyhop::url {

Regex::Outcome run_regex_program(const RegexProgram& program, std::string_view input,
                                 std::vector<std::optional<std::string_view>>* groups,
                                 std::size_t step_budget);

}  // namespace tallyhop::url
