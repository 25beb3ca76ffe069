// The sets behind the pattern regular expressions' class escapes (\d, \w, \s) and ".".
#pragma once

#include "url/code_point_set.h"

namespace tallyhop::url {

CodePointSet digit_set();
CodePointSet word_set();
// White space and line terminators.
CodePointSet space_set();
CodePointSet any_but_line_terminator();

}  // namespace tallyhop::url
