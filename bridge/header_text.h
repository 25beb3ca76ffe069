// Small readers for the texts the page sends in headers and paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::bridge {

// Only tab and visible ASCII (0x20-0x7E): what a header value must be to be read as text.
bool is_header_text(std::string_view value);

// An unsigned 32-bit decimal number: an optional leading "+", then one or more digits only.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

}  // namespace tallyhop::bridge
