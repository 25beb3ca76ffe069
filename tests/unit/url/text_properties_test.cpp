#include "url/text_properties.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "url/unicode_data.h"

namespace tallyhop::url::unicode {
namespace {

TEST(TextProperties, ComeFromTheSameUnicodeVersionAsTheDomainNameData) {
    EXPECT_EQ(text_properties_version(), version());
}

TEST(TextProperties, SimpleCaseFolding) {
    struct Case {
        char32_t code_point;
        char32_t folded;
    };
    const Case cases[] = {
        {U'A', U'a'},       {U'z', U'z'}, {U'1', U'1'}, {0x00C9, 0x00E9},  // E with acute
        {0x03A3, 0x03C3},                                                  // capital sigma
        {0x03C2, 0x03C3},    // final sigma folds to sigma (status C)
        {0x1E9E, 0x00DF},    // capital sharp s, simple folding (status S)
        {0x212A, U'k'},      // Kelvin sign
        {0x0130, 0x0130},    // dotted capital I: only Turkic (T) and full (F) foldings
        {0x00DF, 0x00DF},    // sharp s folds only in full folding (to "ss")
        {0x10400, 0x10428},  // Deseret, outside the first plane
        {0x1FD3, 0x0390},    // added in Unicode 16
        {0x4E2D, 0x4E2D},    // no case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(simple_case_fold(c.code_point), c.folded)
            << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
}

TEST(TextProperties, IdentifierLetterAndNumberClasses) {
    struct Case {
        char32_t code_point;
        bool id_start;
        bool id_continue;
        bool alphanumeric;
    };
    const Case cases[] = {
        {U'a', true, true, true},        {U'Z', true, true, true},    {U'7', false, true, true},
        {U'_', false, true, false},      {U'$', false, false, false}, {U'-', false, false, false},
        {0x00E9, true, true, true},       // e with acute
        {0x4E2D, true, true, true},       // a CJK ideograph
        {0x0301, false, true, false},     // combining acute: continues, is no letter
        {0x0663, false, true, true},      // Arabic-Indic three (Nd)
        {0x216B, true, true, true},       // Roman numeral twelve (Nl)
        {0x00BD, false, false, true},     // one half (No)
        {0x30FB, false, true, false},     // Katakana middle dot: ID_Continue since Unicode 15.1
        {0x2028, false, false, false},    // line separator
        {0xFFFD, false, false, false},    // what ill-formed UTF-8 decodes to
        {0x10FFFF, false, false, false},  // the last code point, unassigned
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_id_start(c.code_point), c.id_start)
            << std::hex << static_cast<std::uint32_t>(c.code_point);
        EXPECT_EQ(is_id_continue(c.code_point), c.id_continue)
            << std::hex << static_cast<std::uint32_t>(c.code_point);
        EXPECT_EQ(is_alphanumeric(c.code_point), c.alphanumeric)
            << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
}

}  // namespace
}  // namespace tallyhop::url::unicode
