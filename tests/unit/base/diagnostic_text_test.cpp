// Page-chosen text in a diagnostic line: escaped so that it stays one line of printable ASCII,
// and cut to a fixed length with an ellipsis.
#include "base/diagnostic_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyhop {
namespace {

using namespace std::string_literals;

TEST(DiagnosticText, EscapesAndCuts) {
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"https://tallyhop.app/a?b#c", 200, "https://tallyhop.app/a?b#c"},
        {"", 10, ""},
        {"a\nb\r\tc", 200, "a\\nb\\r\\tc"},
        {"\x1B[2J\x7F"s + '\0', 200, "\\x1B[2J\\x7F\\x00"},
        {"a\\nb", 200, "a\\\\nb"},  // a backslash the page wrote cannot pass for an escape
        {"caf\xC3\xA9 \xE2\x80\xAEtxt.exe", 200, "caf\\xC3\\xA9 \\xE2\\x80\\xAEtxt.exe"},
        // Cut: what fits, then "...", never longer than the limit.
        {"0123456789", 10, "0123456789"},
        {"0123456789a", 10, "0123456..."},
        {"\n\n\n\n\n", 10, "\\n\\n\\n\\n\\n"},
        {"\n\n\n\n\n\n", 10, "\\n\\n\\n..."},
        {"ab\xC3\xA9", 8, "ab..."},  // not half an escape
        {"ab\xC3\xA9", 10, "ab\\xC3\\xA9"},
        {"abcdef", 2, ".."},
        {"abcdef", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(diagnostic_text(c.text, c.max), c.expected) << c.text;
        EXPECT_LE(diagnostic_text(c.text, c.max).size(), c.max) << c.text;
    }
}

TEST(DiagnosticText, AHugeAddressBecomesTwoHundredBytes) {
    const std::string address = "https://tallyhop.app/" + std::string(256 * 1024, 'a');
    const std::string shown = diagnostic_address(address);
    EXPECT_EQ(shown.size(), max_diagnostic_address_bytes);
    EXPECT_EQ(shown, address.substr(0, 197) + "...");
    const std::string lines(256 * 1024, '\n');
    EXPECT_EQ(diagnostic_address(lines).size(), 199u);  // 98 escapes, then "..."
}

}  // namespace
}  // namespace tallyhop
