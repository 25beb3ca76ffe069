// UTF-8 to and from Unicode scalar values, for the code that works on code points (domain
// names, the pattern regex engine).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyhop::url {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The scalar value that starts at text[pos]; advances pos past it. An ill-formed sequence gives
// U+FFFD and advances past its maximal ill-formed subpart, as a UTF-8 decoder does.
char32_t next_code_point(std::string_view text, std::size_t& pos);

std::u32string decode_utf8(std::string_view text);
void append_utf8(char32_t code_point, std::string& out);
std::string encode_utf8(std::u32string_view text);

}  // namespace tallyhop::url
