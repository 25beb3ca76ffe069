// Bytes from the operating system's entropy source (getentropy).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/result.h"

namespace tallyhop {

// Fills `out` completely, in requests of at most 256 bytes (getentropy's limit). The error is
// the system's description of the failure.
Result<void> fill_entropy(std::span<std::uint8_t> out);

template <std::size_t N>
Result<std::array<std::uint8_t, N>> entropy_bytes() {
    std::array<std::uint8_t, N> bytes{};
    TRY(fill_entropy(bytes));
    return bytes;
}

}  // namespace tallyhop
