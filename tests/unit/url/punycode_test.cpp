// Punycode encoding and decoding of single labels.
#include <gtest/gtest.h>

#include "url/punycode.h"

namespace tallyhop::url {
namespace {

TEST(Punycode, EncodesAndDecodesSampleLabels) {
    const struct {
        std::u32string label;
        const char* encoded;
    } cases[] = {
        {U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631"
         U"\u0628\u064A\u061F",
         "egbpdaj6bu4bxfgehfvwxn"},
        {U"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
        {U"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
        {U"\u5B89\u5BA4\u5948\u7F8E\u6075-with-SUPER-MONKEYS",
         "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
        {U"m\u00FCnchen", "mnchen-3ya"},
        {U"\U0001F600", "e28h"},  // beyond the BMP
        {U"abc", "abc-"},
    };
    for (const auto& entry : cases) {
        auto encoded = punycode_encode(entry.label);
        ASSERT_TRUE(encoded) << entry.encoded;
        EXPECT_EQ(*encoded, entry.encoded);
        auto decoded = punycode_decode(entry.encoded);
        ASSERT_TRUE(decoded) << entry.encoded;
        EXPECT_EQ(*decoded, entry.label) << entry.encoded;
    }
}

TEST(Punycode, DigitsAreCaseInsensitive) {
    auto decoded = punycode_decode("MNCHEN-3YA");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, U"M\u00FCNCHEN");  // basic code points keep their case
}

TEST(Punycode, RejectsMalformedInput) {
    for (const char* input : {
             "a-!",                // not a digit
             "a-9",                // a number cut short
             "-2yn",               // a leading delimiter (the encoding of "2yn" has none)
             "\xC3\xA9-a",         // a non-ASCII basic code point
             "99999999999999999",  // overflow
         }) {
        EXPECT_FALSE(punycode_decode(input)) << input;
    }
}

TEST(Punycode, RejectsWhatIsNotAScalarValue) {
    for (char32_t value : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) {
        auto encoded = punycode_encode(std::u32string(1, value));
        ASSERT_TRUE(encoded);
        EXPECT_FALSE(punycode_decode(*encoded)) << *encoded;
    }
}

}  // namespace
}  // namespace tallyhop::url
