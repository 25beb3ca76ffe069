/*
 * Checks Z85 text encoding, which turns each 4 bytes into 5 characters, in both directions and
 * with lengths, characters and values it must refuse.
 */
#include "base/z85.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tallyhop {
namespace {

TEST(Z85, EncodesTheReferenceVector) {
    const std::array<std::uint8_t, 8> bytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    auto text = z85_encode(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "HelloWorld");

    auto back = z85_decode(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, std::string(bytes.begin(), bytes.end()));
}

TEST(Z85, EncodesEdgeBlocks) {
    EXPECT_EQ(*z85_encode({}), "");
    const std::array<std::uint8_t, 4> zeros{};
    EXPECT_EQ(*z85_encode(zeros), "00000");
    // The largest block is 2^32 - 1. Five base-85 digits can hold more than that, so some
    // five-character texts have no four bytes to stand for.
    const std::array<std::uint8_t, 4> ones = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(*z85_encode(ones), "%nSc0");
}

TEST(Z85, RejectsLengthsThatAreNotWholeBlocks) {
    const std::array<std::uint8_t, 5> bytes{};
    auto text = z85_encode(bytes);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "Z85 input length 5 is not a multiple of 4");

    // Six characters are not a multiple of 5.
    EXPECT_FALSE(z85_decode("Hello1"));
    EXPECT_FALSE(z85_decode("Hell\""));  // not in the alphabet
    EXPECT_FALSE(z85_decode("%nSc1"));   // above 2^32 - 1
}

}  // namespace
}  // namespace tallyhop
