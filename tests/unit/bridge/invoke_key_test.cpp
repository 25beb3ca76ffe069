/*
 * Checks generated invoke keys for length, alphabet and difference between two draws, and checks
 * that matching takes the whole key. The matching test uses a fixed key, so its outcome does not
 * depend on chance.
 */
#include "bridge/invoke_key.h"

#include <gtest/gtest.h>

namespace tallyhop::bridge {
namespace {

TEST(InvokeKey, TwentyZ85CharactersDifferentEachTime) {
    auto a = InvokeKey::generate();
    auto b = InvokeKey::generate();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->reveal().size(), InvokeKey::length);
    EXPECT_NE(a->reveal(), b->reveal());
    // Ten digits, 52 letters and 23 signs make the 85 permitted characters.
    const std::string alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    EXPECT_EQ(a->reveal().find_first_not_of(alphabet), std::string::npos);
}

TEST(InvokeKey, MatchesOnlyTheWholeKey) {
    auto key = InvokeKey::from_text("abcdefghij0123456789");
    EXPECT_TRUE(key.matches("abcdefghij0123456789"));
    EXPECT_FALSE(key.matches("abcdefghij012345678"));
    EXPECT_FALSE(key.matches("abcdefghij01234567890"));
    EXPECT_FALSE(key.matches("abcdefghij012345678X"));
    EXPECT_FALSE(key.matches(""));
}

}  // namespace
}  // namespace tallyhop::bridge
