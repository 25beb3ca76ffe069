// Character properties the core reads beyond domain names: simple case folding (the pattern
// regex engine), identifier characters (URL pattern names), letters and numbers (event names).
// Generated from the same Unicode version as the rest of url/ (text_property_tables.inc), so the
// shell needs no ICU: every platform answers alike and the macOS bundle links no library of its
// own for it.
#pragma once

#include <string_view>

namespace tallyhop::url::unicode {

std::string_view text_properties_version();

// The simple case folding of a code point (CaseFolding statuses C and S); itself when it has
// none.
char32_t simple_case_fold(char32_t code_point);

bool is_id_start(char32_t code_point);
bool is_id_continue(char32_t code_point);

// Alphabetic, or a number (General_Category Nd, Nl or No).
bool is_alphanumeric(char32_t code_point);

}  // namespace tallyhop::url::unicode
