// The parser of pattern regular expressions: the ECMAScript syntax with the "v" flag, minus
// backreferences and lookaround.
#pragma once

#include <optional>
#include <string_view>

#include "url/regex_node.h"

namespace tallyhop::url {

// nullopt on syntax the engine does not accept (including what the "v" flag forbids) and on
// nesting deeper than the parser's bound.
std::optional<ParsedRegex> parse_regex(std::string_view pattern, bool ignore_case);

}  // namespace tallyhop::url
