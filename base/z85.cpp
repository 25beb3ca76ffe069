/*
 * Converts between bytes and Z85 text block by block: four bytes are read as one big-endian 32-bit
 * number and written as five base-85 digits, most significant first. Both directions check the
 * total length before any block, and empty input gives empty output.
 */
#include "base/z85.h"

#include <array>

namespace tallyhop {
namespace {

constexpr std::string_view k_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

constexpr std::array<int, 128> make_decoder() {
    std::array<int, 128> table{};
    for (auto& entry : table) {
        // Zero is the value of the character '0', so characters outside the alphabet need a
        // different mark.
        entry = -1;
    }
    for (std::size_t i = 0; i < k_alphabet.size(); ++i) {
        table[static_cast<unsigned char>(k_alphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr std::array<int, 128> k_decoder = make_decoder();

}  // namespace

Result<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) {
        return make_error("Z85 input length " + std::to_string(bytes.size()) +
                          " is not a multiple of 4");
    }
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) |
                              (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
        char block[5];
        // Division yields the lowest digit first, so the block is filled from its end: bytes 00 00
        // 00 56 are 86, which leaves digits 1 and 1 and gives "00011".
        for (int j = 4; j >= 0; --j) {
            block[j] = k_alphabet[value % 85];
            value /= 85;
        }
        text.append(block, 5);
    }
    return text;
}

Result<std::string> z85_decode(std::string_view text) {
    if (text.size() % 5 != 0) {
        return make_error("Z85 text length " + std::to_string(text.size()) +
                          " is not a multiple of 5");
    }
    std::string bytes;
    bytes.reserve(text.size() / 5 * 4);
    for (std::size_t i = 0; i < text.size(); i += 5) {
        std::uint64_t value = 0;
        for (std::size_t j = 0; j < 5; ++j) {
            const auto c = static_cast<unsigned char>(text[i + j]);
            // The range test comes first because the table covers ASCII only.
            const int digit = c < 128 ? k_decoder[c] : -1;
            if (digit < 0) {
                return make_error("invalid Z85 character at offset " + std::to_string(i + j));
            }
            value = value * 85 + static_cast<std::uint64_t>(digit);
        }
        // Five digits reach 85^5 - 1 = 4437053124, more than 32 bits hold, so "#####" is refused.
        // The 64-bit accumulator keeps the sum exact until this test.
        if (value > 0xFFFFFFFFu) {
            return make_error("Z85 block at offset " + std::to_string(i) + " overflows 32 bits");
        }
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace tallyhop
