// Z85: the printable base-85 encoding of ZeroMQ, four bytes to five characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop {

// Encodes `bytes`, whose length must be a multiple of 4; any other length is an error.
Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);

// Decodes a Z85 text whose length is a multiple of 5 and that holds only Z85 characters.
Result<std::string> z85_decode(std::string_view text);

}  // namespace tallyhop
