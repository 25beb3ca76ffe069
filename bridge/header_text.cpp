/*
 * Checks and parses short header texts byte by byte, reporting bad input through the return value
 * instead of an exception.
 */
#include "bridge/header_text.h"

namespace tallyhop::bridge {

bool is_header_text(std::string_view value) {
    for (char c : value) {
        // Unsigned, so that bytes from 0x80 up compare as greater than 0x7E even where char is
        // signed.
        auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) {
            return false;
        }
    }
    return true;
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps the 64-bit value from overflowing: "4294967295" passes,
        // "4294967296" fails at its last digit, and leading zeros do no harm.
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace tallyhop::bridge
