/*
 * Checks ASCII-only case handling, hex digits and UTF-8 decoding, repair and cutting. The case
 * functions leave bytes outside A-Z and a-z alone, so UTF-8 text passes through them unharmed. The
 * UTF-8 tests run the same input through the decoder, the validity check and the repair function,
 * which must agree on what is ill-formed.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace tallyhop {
namespace {

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(ascii_lowercase("WWW.Example.COM"), "www.example.com");
    EXPECT_EQ(ascii_lowercase("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // no Unicode case
    EXPECT_EQ(ascii_lowercase("@[`{"), "@[`{");  // the neighbours of the letters
    EXPECT_EQ(to_ascii_lower(U'K'), U'k');
    // Unicode maps this sign to a plain k, so a full Unicode lowercase would make two different
    // texts equal.
    EXPECT_EQ(to_ascii_lower(U'\u212A'), U'\u212A');  // the Kelvin sign stays
    EXPECT_EQ(to_ascii_upper('q'), 'Q');
}

TEST(AsciiCase, ComparesWithoutCase) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    // In the last case the second bytes, 0xA9 and 0x89, differ only in bit 0x20. A comparison that
    // merely masked that bit would call them equal.
    const Case cases[] = {
        {"Content-Type", "content-type", true},
        {"", "", true},
        {"a", "", false},
        {"@", "`", false},  // equal but for bit 0x20, not letters
        {"[", "{", false},
        {"\xC3\xA9", "\xC3\x89", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(starts_with_ignoring_ascii_case("Bearer abc", "bEARER "));
    // A text shorter than the prefix is a plain false, even though all of it matches.
    EXPECT_FALSE(starts_with_ignoring_ascii_case("Bear", "bearer"));
}

// Only 0-9, a-f and A-F are digits; the neighbours of the ranges, and bytes that equal a digit
// but for bit 0x20, are not.
TEST(HexDigits, ValueOrMinusOne) {
    // '\x10' is '0' without bit 0x20, and '\xC1' is 'A' with the top bit set. The latter is
    // negative where char is signed, so it must not be used directly as a table index.
    const std::pair<char, int> cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10},    {'f', 15},    {'A', 10},
        {'F', 15}, {'/', -1}, {':', -1},    {'`', -1},    {'g', -1},
        {'@', -1}, {'G', -1}, {'\x10', -1}, {'\xC1', -1}, {'\0', -1},
    };
    for (const auto& [c, value] : cases) {
        EXPECT_EQ(hex_digit_value(c), value) << int(static_cast<unsigned char>(c));
    }
}

// A cut never leaves half a character: it backs off to the start of the sequence it falls in.
TEST(Utf8, PrefixEndsOnACharacter) {
    // The limit counts bytes, not characters, and may exceed the length. With limit 3 the
    // four-byte character at the start does not fit, and backing off to its first byte leaves
    // nothing.
    const struct {
        std::string_view text;
        std::size_t max_bytes;
        std::string_view prefix;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\xC3\xA9", 2, "a"},  // inside a two-byte sequence
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xF0\x9F\x98\x80x", 3, ""},  // inside a four-byte sequence at the start
        {"\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_prefix(c.text, c.max_bytes), c.prefix) << c.text << " / " << c.max_bytes;
    }
}

TEST(Utf8, DecodesLikeADecoder) {
    struct Case {
        const char* what;
        std::string_view bytes;
        std::u32string code_points;
        bool valid;
        std::string_view repaired;
    };
    // The number of U+FFFD depends on where a sequence stops being possible. 0xC0 starts no valid
    // sequence, 0xED cannot be followed by 0xA0, nor 0xF4 by 0x90, so the first byte fails alone
    // and each following byte fails again. E2 82 is a valid beginning, so its two bytes are
    // replaced together.
    const Case cases[] = {
        {"ASCII", "ab", U"ab", true, "ab"},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600",
         true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"the highest scalar value", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true, "\xF4\x8F\xBF\xBF"},
        {"a lone continuation byte", "a\x80z", U"a\uFFFDz", false, "a\xEF\xBF\xBDz"},
        {"an overlong form, one U+FFFD a byte", "\xC0\xAF", U"\uFFFD\uFFFD", false,
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false,
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false,
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a truncated sequence is one U+FFFD", "\xE2\x82z", U"\uFFFDz", false, "\xEF\xBF\xBDz"},
        {"truncated at the end", "a\xF0\x9F\x98", U"a\uFFFD", false, "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_utf8(c.bytes), c.code_points);
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
        EXPECT_EQ(repair_utf8(c.bytes), c.repaired);
        // Repairing must give the same bytes as decoding and encoding again, so the two paths
        // cannot drift apart.
        EXPECT_EQ(encode_utf8(decode_utf8(c.bytes)), c.repaired);
    }
}

TEST(Utf8, StepsOverTheMaximalIllFormedSubpart) {
    const std::string_view text = "\xF0\x9F\x98z";
    // F0 9F 98 is a valid start cut short by z. The step covers those 3 bytes as one error and
    // leaves z for the next step.
    const Utf8Step step = decode_utf8_step(text, 0);
    EXPECT_EQ(step.code_point, replacement_character);
    EXPECT_EQ(step.length, 3u);
    EXPECT_FALSE(step.well_formed);
    std::size_t pos = 3;
    // next_code_point moves pos past what it read, here from 3 to 4.
    EXPECT_EQ(next_code_point(text, pos), U'z');
    EXPECT_EQ(pos, 4u);
}

}  // namespace
}  // namespace tallyhop
