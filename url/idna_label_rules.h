// The contextual rules a domain label is checked against: zero-width joiners, and the rules
// that keep right-to-left labels from displaying ambiguously.
#pragma once

#include <string_view>

namespace tallyhop::url {

// U+200C and U+200D only where they change how the script renders: after a virama, or (U+200C)
// between letters that would otherwise join.
bool passes_joiner_rules(std::u32string_view label);

// The label holds a right-to-left character or an Arabic-Indic digit; a domain with such a
// label has the direction rules applied to all its labels.
bool has_right_to_left(std::u32string_view label);

// The direction rules for one label of a domain that has a right-to-left label. The empty
// label passes.
bool passes_bidi_rules(std::u32string_view label);

}  // namespace tallyhop::url
