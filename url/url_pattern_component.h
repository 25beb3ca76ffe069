// One compiled component of a URL pattern: its normalized pattern string, regular expression
// and group names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "url/regex.h"
#include "url/url_pattern_parser.h"

namespace tallyhop::url {

struct UrlPatternComponentResult {
    std::string input;
    // In group order; nullopt for a group that took no part in the match.
    std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternComponent {
    std::string pattern_string;
    Regex regular_expression;
    std::vector<std::string> group_name_list;
    bool has_regexp_groups = false;

    static Result<UrlPatternComponent> compile(std::string_view input,
                                               const EncodingCallback& encoding_callback,
                                               const PatternOptions& options);

    std::optional<UrlPatternComponentResult> match(std::string_view input) const;
    // False only when the input certainly does not match: a match that ran out of budget counts.
    bool may_match(std::string_view input) const;
    // Whether any special scheme matches this (protocol) component.
    bool matches_a_special_scheme() const;
};

}  // namespace tallyhop::url
