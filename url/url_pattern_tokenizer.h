// The URL pattern tokenizer: splits a pattern string into tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tallyhop::url {

enum class TokenType {
    Open,
    Close,
    Regexp,
    Name,
    Char,
    EscapedChar,
    OtherModifier,
    Asterisk,
    End,
    InvalidChar,
};

struct Token {
    TokenType type = TokenType::InvalidChar;
    std::size_t index = 0;  // byte offset of the token in the pattern string
    std::string value;
};

enum class TokenizePolicy { Strict, Lenient };

// Strict fails on the first tokenizing error; lenient turns it into an invalid-char token.
Result<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy);

// Whether the code point may start (first) or continue a group name: JavaScript identifiers.
bool is_valid_name_code_point(char32_t code_point, bool first);

// Decodes the (well-formed) UTF-8 code point at index; sets length to its byte length.
char32_t code_point_at(std::string_view text, std::size_t index, std::size_t& length);

}  // namespace tallyhop::url
