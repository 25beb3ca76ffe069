#include "url/url_pattern_parser.h"

#include <optional>

#include "url/code_points.h"
#include "url/url_pattern_tokenizer.h"

namespace tallyhop::url {

PatternOptions default_options() {
    return {"", "", false};
}
// A group such as ":sub" stops at a dot, but a dot before it stays ordinary text, as there is no
// prefix character.
PatternOptions hostname_options() {
    return {".", "", false};
}
// The slash is both delimiter and prefix, so in "/a/:id?" the second slash belongs to the group
// and is optional along with it.
PatternOptions pathname_options() {
    return {"/", "/", false};
}

std::string escape_regexp_string(std::string_view input) {
    std::string result;
    for (char c : input) {
        if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) {
            result += '\\';
        }
        result += c;
    }
    return result;
}

std::string escape_pattern_string(std::string_view input) {
    std::string result;
    for (char c : input) {
        if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) {
            result += '\\';
        }
        result += c;
    }
    return result;
}

namespace {

const std::string full_wildcard_regexp = ".*";

// Matches a run of characters up to the delimiter, as short as possible: "[^\/]+?" for a pathname.
// With an empty delimiter it yields "[^]+?", where "[^]" is the ECMAScript form for any character.
std::string generate_segment_wildcard_regexp(const PatternOptions& options) {
    return "[^" + escape_regexp_string(options.delimiter_code_point) + "]+?";
}

std::string modifier_to_string(PartModifier modifier) {
    switch (modifier) {
        case PartModifier::ZeroOrMore:
            return "*";
        case PartModifier::Optional:
            return "?";
        case PartModifier::OneOrMore:
            return "+";
        case PartModifier::None:
            return "";
    }
    return "";
}

class PatternParser {
public:
    PatternParser(std::vector<Token> tokens, const PatternOptions& options,
                  const EncodingCallback& encoding_callback)
        : m_tokens(std::move(tokens)),
          m_options(options),
          m_encoding_callback(encoding_callback),
          m_segment_wildcard_regexp(generate_segment_wildcard_regexp(options)) {}

    // Parse a pattern string, steps 3 and 4 (steps 1 and 2 are the constructor's and the
    // tokenizer's).
    Result<std::vector<Part>> run() {
        while (m_index < m_tokens.size()) {
            TRY(parse_step());
        }
        return std::move(m_parts);
    }

private:
    const Token* try_consume(TokenType type) {
        if (m_index >= m_tokens.size() || m_tokens[m_index].type != type) {
            return nullptr;
        }
        return &m_tokens[m_index++];
    }
    const Token* try_consume_modifier() {
        if (const Token* token = try_consume(TokenType::OtherModifier)) {
            return token;
        }
        return try_consume(TokenType::Asterisk);
    }
    const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
        const Token* token = try_consume(TokenType::Regexp);
        if (name_token == nullptr && token == nullptr) {
            token = try_consume(TokenType::Asterisk);
        }
        return token;
    }
    Result<void> consume_required(TokenType type) {
        if (try_consume(type) == nullptr) {
            return make_error("invalid pattern syntax");
        }
        return {};
    }
    std::string consume_text() {
        std::string result;
        while (true) {
            const Token* token = try_consume(TokenType::Char);
            if (token == nullptr) {
                token = try_consume(TokenType::EscapedChar);
            }
            if (token == nullptr) {
                return result;
            }
            result += token->value;
        }
    }

    Result<void> maybe_add_part_from_pending_fixed_value() {
        if (m_pending_fixed_value.empty()) {
            return {};
        }
        std::string encoded = TRY(m_encoding_callback(m_pending_fixed_value));
        m_pending_fixed_value.clear();
        m_parts.push_back(
            {PartType::FixedText, std::move(encoded), PartModifier::None, "", "", ""});
        return {};
    }

    // One turn of step 3 of parse a pattern string ("continue" is a return).
    Result<void> parse_step() {
        // 3.1-3.3. A char token, a name token and a regexp or wildcard token, each if there.
        const Token* char_token = try_consume(TokenType::Char);
        const Token* name_token = try_consume(TokenType::Name);
        const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
        // 3.4. With a name or a regexp or wildcard:
        if (name_token != nullptr || regexp_or_wildcard_token != nullptr) {
            // 3.4.1, 3.4.2. The prefix is the char token's value, if any.
            std::string prefix = char_token != nullptr ? char_token->value : "";
            // 3.4.3. A prefix other than the options' prefix code point is fixed text.
            if (!prefix.empty() && prefix != m_options.prefix_code_point) {
                m_pending_fixed_value += prefix;
                prefix.clear();
            }
            // 3.4.4. Maybe add a part from the pending fixed value.
            TRY(maybe_add_part_from_pending_fixed_value());
            // 3.4.5-3.4.7. Add a part with the modifier token, if any; continue.
            const Token* modifier_token = try_consume_modifier();
            return add_part(prefix, name_token, regexp_or_wildcard_token, "", modifier_token);
        }
        // 3.5, 3.6. The fixed token is the char token, or else an escaped char token.
        const Token* fixed_token = char_token;
        if (fixed_token == nullptr) {
            fixed_token = try_consume(TokenType::EscapedChar);
        }
        // 3.7. A fixed token's value joins the pending fixed value; continue.
        if (fixed_token != nullptr) {
            m_pending_fixed_value += fixed_token->value;
            return {};
        }
        // 3.8, 3.9. After an open token: prefix text, a name, a regexp or wildcard, suffix text,
        // the required close token, a modifier; add a part; continue.
        if (try_consume(TokenType::Open) != nullptr) {
            std::string prefix = consume_text();
            name_token = try_consume(TokenType::Name);
            regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
            std::string suffix = consume_text();
            TRY(consume_required(TokenType::Close));
            const Token* modifier_token = try_consume_modifier();
            return add_part(prefix, name_token, regexp_or_wildcard_token, suffix, modifier_token);
        }
        // 3.10. Maybe add a part from the pending fixed value.
        TRY(maybe_add_part_from_pending_fixed_value());
        // 3.11. Consume the required end token.
        return consume_required(TokenType::End);
    }

    bool is_duplicate_name(const std::string& name) const {
        for (const Part& part : m_parts) {
            if (part.name == name) {
                return true;
            }
        }
        return false;
    }

    Result<void> add_part(const std::string& prefix, const Token* name_token,
                          const Token* regexp_or_wildcard_token, const std::string& suffix,
                          const Token* modifier_token) {
        // 1, 2. The modifier: "?", "*" or "+" from the modifier token, none without one.
        PartModifier modifier = PartModifier::None;
        if (modifier_token != nullptr) {
            if (modifier_token->value == "?") {
                modifier = PartModifier::Optional;
            }
            if (modifier_token->value == "*") {
                modifier = PartModifier::ZeroOrMore;
            }
            if (modifier_token->value == "+") {
                modifier = PartModifier::OneOrMore;
            }
        }
        // 3. Without a name, a regexp or wildcard, or a modifier, the prefix is fixed text.
        if (name_token == nullptr && regexp_or_wildcard_token == nullptr &&
            modifier == PartModifier::None) {
            m_pending_fixed_value += prefix;
            return {};
        }
        // 4. Maybe add a part from the pending fixed value.
        TRY(maybe_add_part_from_pending_fixed_value());
        // 5. Without a name or a regexp or wildcard, a non-empty prefix is a fixed-text part with
        // the modifier.
        if (name_token == nullptr && regexp_or_wildcard_token == nullptr) {
            if (prefix.empty()) {
                return {};
            }
            std::string encoded = TRY(m_encoding_callback(prefix));
            m_parts.push_back({PartType::FixedText, std::move(encoded), modifier, "", "", ""});
            return {};
        }
        // 6-9. The regexp value: the segment wildcard, the full wildcard, or the token's value.
        std::string regexp_value;
        if (regexp_or_wildcard_token == nullptr) {
            regexp_value = m_segment_wildcard_regexp;
        } else if (regexp_or_wildcard_token->type == TokenType::Asterisk) {
            regexp_value = full_wildcard_regexp;
        } else {
            regexp_value = regexp_or_wildcard_token->value;
        }
        // 10-12. The type: a wildcard's value is left empty.
        PartType type = PartType::Regexp;
        if (regexp_value == m_segment_wildcard_regexp) {
            type = PartType::SegmentWildcard;
            regexp_value.clear();
        } else if (regexp_value == full_wildcard_regexp) {
            type = PartType::FullWildcard;
            regexp_value.clear();
        }
        // 13-15. The name: the name token's, or the next numeric name.
        std::string name;
        if (name_token != nullptr) {
            name = name_token->value;
        } else {
            name = std::to_string(m_next_numeric_name++);
        }
        // 16. A duplicate name fails.
        if (is_duplicate_name(name)) {
            return make_error("duplicate group name: " + name);
        }
        // 17-20. Prefix and suffix encoded, and the part appended.
        std::string encoded_prefix = TRY(m_encoding_callback(prefix));
        std::string encoded_suffix = TRY(m_encoding_callback(suffix));
        m_parts.push_back({type, std::move(regexp_value), modifier, std::move(name),
                           std::move(encoded_prefix), std::move(encoded_suffix)});
        return {};
    }

    std::vector<Token> m_tokens;
    const PatternOptions& m_options;
    const EncodingCallback& m_encoding_callback;
    std::string m_segment_wildcard_regexp;
    std::vector<Part> m_parts;
    // Literal text already consumed but not yet in m_parts; a flush empties it.
    std::string m_pending_fixed_value;
    std::size_t m_index = 0;
    std::size_t m_next_numeric_name = 0;
};

bool first_is_name_code_point(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    std::size_t length = 0;
    return is_valid_name_code_point(code_point_at(text, 0, length), false);
}

}  // namespace

Result<std::vector<Part>> parse_pattern_string(std::string_view input,
                                               const PatternOptions& options,
                                               const EncodingCallback& encoding_callback) {
    std::vector<Token> tokens = TRY(tokenize(input, TokenizePolicy::Strict));
    return PatternParser(std::move(tokens), options, encoding_callback).run();
}

RegularExpressionAndNames generate_regular_expression_and_name_list(const std::vector<Part>& parts,
                                                                    const PatternOptions& options) {
    // 1, 2. The result starts with "^"; the name list is empty.
    std::string result = "^";
    std::vector<std::string> names;
    // 3. For each part:
    for (const Part& part : parts) {
        std::string modifier = modifier_to_string(part.modifier);
        // 3.1. Fixed text: escaped, in a group with its modifier unless it has none; continue.
        if (part.type == PartType::FixedText) {
            if (part.modifier == PartModifier::None) {
                result += escape_regexp_string(part.value);
            } else {
                result += "(?:" + escape_regexp_string(part.value) + ")" + modifier;
            }
            continue;
        }
        // 3.3. The part's name joins the name list.
        names.push_back(part.name);
        // 3.4-3.6. The regexp value: the part's, or the wildcard's.
        std::string regexp_value = part.value;
        if (part.type == PartType::SegmentWildcard) {
            regexp_value = generate_segment_wildcard_regexp(options);
        } else if (part.type == PartType::FullWildcard) {
            regexp_value = full_wildcard_regexp;
        }
        // 3.7. Without prefix and suffix: one capturing group, around a repeated non-capturing
        // one for "*" and "+"; continue.
        if (part.prefix.empty() && part.suffix.empty()) {
            if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
                result += "(" + regexp_value + ")" + modifier;
            } else {
                result += "((?:" + regexp_value + ")" + modifier + ")";
            }
            continue;
        }
        std::string prefix = escape_regexp_string(part.prefix);
        std::string suffix = escape_regexp_string(part.suffix);
        // 3.8. With "?" or none: prefix, the group and suffix in one group with the modifier;
        // continue.
        if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
            result += "(?:" + prefix + "(" + regexp_value + ")" + suffix + ")" + modifier;
            continue;
        }
        // 3.11-3.22. With "*" or "+": the value, then any number of suffix, prefix and value, all
        // in one capturing group between prefix and suffix.
        result += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix +
                  "(?:" + regexp_value + "))*)" + suffix + ")";
        // 3.23. "*" makes it optional.
        if (part.modifier == PartModifier::ZeroOrMore) {
            result += "?";
        }
    }
    // 4, 5. "$" ends the result.
    result += "$";
    return {std::move(result), std::move(names)};
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
    // 1. Let result be the empty string.
    std::string result;
    // 3. For each part, with the previous and the next part (3.1-3.3):
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Part& part = parts[index];
        const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
        const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
        // 3.4. Fixed text: escaped, in braces with its modifier unless it has none; continue.
        if (part.type == PartType::FixedText) {
            if (part.modifier == PartModifier::None) {
                result += escape_pattern_string(part.value);
            } else {
                result += "{" + escape_pattern_string(part.value) + "}" +
                          modifier_to_string(part.modifier);
            }
            continue;
        }
        // 3.5. A custom name does not start with a digit.
        bool custom_name = !is_ascii_digit(part.name[0]);
        // 3.6. Grouping is needed for a suffix, or a prefix other than the prefix code point.
        bool needs_grouping = !part.suffix.empty() ||
                              (!part.prefix.empty() && part.prefix != options.prefix_code_point);
        // 3.7. A named segment wildcard without modifier, before a part without prefix and
        // suffix, needs it when the next part would read as more of the name.
        if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
            part.modifier == PartModifier::None && next != nullptr && next->prefix.empty() &&
            next->suffix.empty()) {
            if (next->type == PartType::FixedText) {
                needs_grouping = first_is_name_code_point(next->value);
            } else {
                needs_grouping = is_ascii_digit(next->name[0]);
            }
        }
        // 3.8. So does a part without prefix after fixed text that ends in the prefix code point.
        if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
            previous->type == PartType::FixedText && !previous->value.empty() &&
            !options.prefix_code_point.empty() &&
            previous->value.back() == options.prefix_code_point[0]) {
            needs_grouping = true;
        }
        // 3.10-3.12. "{" if grouping, the escaped prefix, and ":name" for a custom name.
        if (needs_grouping) {
            result += "{";
        }
        result += escape_pattern_string(part.prefix);
        if (custom_name) {
            result += ":" + part.name;
        }
        // 3.13-3.15. The regexp in parentheses, the segment wildcard's for an unnamed one, and a
        // full wildcard as "*" where that reads back the same, else in parentheses.
        if (part.type == PartType::Regexp) {
            result += "(" + part.value + ")";
        } else if (part.type == PartType::SegmentWildcard && !custom_name) {
            result += "(" + generate_segment_wildcard_regexp(options) + ")";
        } else if (part.type == PartType::FullWildcard) {
            if (!custom_name && (previous == nullptr || previous->type == PartType::FixedText ||
                                 previous->modifier != PartModifier::None || needs_grouping ||
                                 !part.prefix.empty())) {
                result += "*";
            } else {
                result += "(" + full_wildcard_regexp + ")";
            }
        }
        // 3.16. A backslash between a named segment wildcard and a suffix that would extend the
        // name.
        if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
            first_is_name_code_point(part.suffix)) {
            result += "\\";
        }
        // 3.17-3.19. The escaped suffix, "}" if grouping, and the modifier.
        result += escape_pattern_string(part.suffix);
        if (needs_grouping) {
            result += "}";
        }
        result += modifier_to_string(part.modifier);
    }
    return result;
}

}  // namespace tallyhop::url
