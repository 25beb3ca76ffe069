// The compiler of parsed pattern regular expressions into programs for the matcher.
#pragma once

#include <optional>

#include "url/regex_node.h"
#include "url/regex_program.h"

namespace tallyhop::url {

// nullopt when the program would grow past the compiler's bound (bounded repeats are unrolled).
std::optional<RegexProgram> compile_regex(const ParsedRegex& parsed, bool ignore_case);

}  // namespace tallyhop::url
