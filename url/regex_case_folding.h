// Case-insensitive matching of pattern regular expressions: both the pattern's sets and the input
// are compared in their simple case folded forms.
#pragma once

#include "url/code_point_set.h"

namespace tallyhop::url {

// Simple case folding, the comparison key of a case-insensitive match.
char32_t case_fold(char32_t c);

// The set with the folded form of each member added: a case-insensitive match then tests the
// folded input character against it.
CodePointSet add_case_folds(CodePointSet set);

}  // namespace tallyhop::url
