// Punycode: the encoding of a Unicode label as ASCII letters, digits and hyphens (without the
// "xn--" prefix the caller adds).
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::url {

// Fails when a number in the encoding would overflow (only for absurdly long input).
Result<std::string> punycode_encode(std::u32string_view label);
// The same, appended to out (which holds an unspecified tail on failure).
Result<void> append_punycode(std::u32string_view label, std::string& out);
// Fails on a character outside the encoding, a truncated number, an overflow, or a result that
// is not a Unicode scalar value.
Result<std::u32string> punycode_decode(std::string_view encoded);

}  // namespace tallyhop::url
