// Processing a URLPatternInit, and parsing a constructor string into one.
#pragma once

#include <string_view>

#include "base/result.h"
#include "url/url_pattern.h"

namespace tallyhop::url {

enum class InitType { Pattern, Url };

// Fills components from the base URL and canonicalizes (for Url) or escapes (for Pattern).
// `result` holds the defaults (the "protocol", ..., "hash" arguments); absent ones are nullopt.
Result<UrlPatternInit> process_url_pattern_init(const UrlPatternInit& init, InitType type,
                                                UrlPatternInit result);

Result<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace tallyhop::url
