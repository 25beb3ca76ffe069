#include "url/url_pattern_component.h"

namespace tallyhop::url {

Result<UrlPatternComponent> UrlPatternComponent::compile(std::string_view input,
                                                         const EncodingCallback& encoding_callback,
                                                         const PatternOptions& options) {
    // 1. Let part list be input parsed as a pattern string.
    std::vector<Part> parts = TRY(parse_pattern_string(input, options, encoding_callback));
    // 2. The regular expression string and name list generated from it.
    auto generated = generate_regular_expression_and_name_list(parts, options);
    UrlPatternComponent component;
    // 3-6. The regular expression, with the "v" flag and "i" when ignoring case; one that does
    // not compile fails.
    component.regular_expression =
        TRY(Regex::compile(generated.regular_expression, options.ignore_case));
    // 7. The pattern string generated from the part list.
    component.pattern_string = generate_pattern_string(parts, options);
    component.group_name_list = std::move(generated.name_list);
    // 8, 9. It has regexp groups when a part is a regexp.
    for (const Part& part : parts) {
        component.has_regexp_groups = component.has_regexp_groups || part.type == PartType::Regexp;
    }
    return component;
}

std::optional<UrlPatternComponentResult> UrlPatternComponent::match(std::string_view input) const {
    std::vector<std::optional<std::string_view>> groups;
    if (!regular_expression.exec(input, &groups)) {
        return std::nullopt;
    }
    UrlPatternComponentResult result;
    result.input = std::string(input);
    // Group i of the name list is capture i; a custom regexp's own groups come after its part's.
    for (std::size_t index = 0; index < group_name_list.size(); ++index) {
        std::optional<std::string> value;
        if (index < groups.size() && groups[index]) {
            value = std::string(*groups[index]);
        }
        result.groups.emplace_back(group_name_list[index], std::move(value));
    }
    return result;
}

bool UrlPatternComponent::may_match(std::string_view input) const {
    // Compares with no_match rather than testing for a match, so that an exhausted budget counts
    // as a possible match.
    return regular_expression.run(input) != Regex::Outcome::no_match;
}

bool UrlPatternComponent::matches_a_special_scheme() const {
    for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
        if (regular_expression.exec(scheme)) {
            return true;
        }
    }
    return false;
}

}  // namespace tallyhop::url
