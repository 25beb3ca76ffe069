// NFC on the generated normalization data, including characters newer than the system's ICU.
#include <gtest/gtest.h>

#include "url/nfc.h"

namespace tallyhop::url {
namespace {

TEST(Nfc, ComposesReordersAndKeepsExclusions) {
    const struct {
        std::u32string input;
        std::u32string nfc;
    } cases[] = {
        {U"abc", U"abc"},
        {U"e\u0301", U"\u00E9"},
        {U"\u00E9", U"\u00E9"},
        {U"\u212B", U"\u00C5"},                    // a singleton decomposition
        {U"\u0958", U"\u0915\u093C"},              // excluded from composition
        {U"a\u0302\u0323", U"\u1EAD"},             // reordered by combining class, then composed
        {U"a\u0301\u0301", U"\u00E1\u0301"},       // the second accent is blocked
        {U"\u014C\u0328", U"\u01EC"},              // decomposes, reorders, composes twice
        {U"\u1100\u1161\u11A8", U"\uAC01"},        // Hangul jamo
        {U"\uAC00\u11A8", U"\uAC01"},              // Hangul syllable and trailing consonant
        {U"\U000113C2\U000113C2", U"\U000113C5"},  // composition added in Unicode 16
        {U"a\U00010D69\u0315\u0300\u05AE", U"a\u05AE\U00010D69\u0300\u0315"},  // new mark's class
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(to_nfc(entry.input), entry.nfc)
            << "first code point U+" << std::hex << unsigned(entry.input.front());
    }
}

}  // namespace
}  // namespace tallyhop::url
