// The scan of page JSON gives the bounded reader's verdict on every text: it passes exactly what
// the reader reads, and refuses the rest with the reader's own message; the strings it passes read
// as the reader reads them.
#include "ipc/page_json_scanner.h"

#include <gtest/gtest.h>

#include "ipc/page_json.h"

namespace tallyhop::ipc {
namespace {

using nlohmann::json;

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(PageJsonScanner, PassesExactlyWhatTheReaderReads) {
    struct Case {
        std::string text;
        bool readable;
    };
    const Case cases[] = {
        {R"({"url":"https://example.com/page"})", true},
        {R"( [1, -2, 3.25, 0, -0.5, true, false, null, "", {}, []] )", true},
        {R"({"a":{"b":[{"c":"\"\\\/\b\f\n\r\t\u00e9"}]},"a":2})", true},
        {"\"caf\xC3\xA9\"", true},
        {R"("\ud800 and \udc00")", true},  // lone surrogates: read as U+FFFD
        {R"({"\u0061":1})", true},
        {nested(max_page_json_depth), true},
        {nested(max_page_json_depth + 1), false},
        {"[" + nested(max_page_json_depth) + "]", false},
        {"\"caf\xC3\"", false},       // ill-formed UTF-8
        {"\"\xED\xA0\x80\"", false},  // an encoded surrogate
        {"\"a\tb\"", false},          // a raw control character
        {"1e5", true},
        {"-0.5E-3", true},
        {"1e+308", true},
        {"1e309", false},  // a number that overflows a double
        {"-2e400", false},
        {"1e-400", true},  // one that underflows is zero
        {std::string(308, '9'), true},
        {std::string(309, '9'), false},
        {"-1" + std::string(308, '0'), true},
        {std::string(400, '9'), false},
        {"0." + std::string(400, '9'), true},
        {"18446744073709551616", true},  // past 64 bits: a double
        {"01", false},
        {"-", false},
        {"-a", false},
        {"1.", false},
        {".5", false},
        {"1e", false},
        {"1e+", false},
        {"+1", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},
        {"{1:2}", false},
        {"[1 2]", false},
        {"[1]]", false},
        {"[1}", false},
        {"{\"a\":1]", false},
        {"\"\\x\"", false},
        {"\"\\u12g4\"", false},
        {"\"abc", false},
        {"tru", false},
        {"nul", false},
        {"\xEF\xBB\xBF{}", true},  // a byte order mark opens the text
        {"\xEF\xBB\xBF", false},
        {"\xEF\xBB{}", false},
        {" \xEF\xBB\xBF{}", false},
        {"", false},
        {"   ", false},
        {"{} {}", false},
        {std::string("{}") + '\0', false},
        {std::string("[\"a") + '\0' + "\"]", false},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.text.substr(0, 60));
        auto checked = check_page_json(c.text);
        auto read = read_page_json(c.text);
        EXPECT_EQ(checked.has_value(), c.readable) << shown;
        EXPECT_EQ(read.has_value(), c.readable) << shown;
        if (!checked && !read) {
            EXPECT_EQ(checked.error().message, read.error().message) << shown;
        }
    }
}

// Long strings are passed over a block of bytes at a time: whatever byte needs a closer look, at
// whatever place in or across a block, gets the reader's verdict.
TEST(PageJsonScanner, FindsEveryByteThatMattersInALongString) {
    const std::string inserts[] = {
        "\"",       // the string ends early: what follows is not JSON
        "\\n",      // an escape
        "\\u00e9",  // an escaped code unit
        "\\q",      // a bad escape
        "\t",       // a raw control character
        std::string(1, '\0'),
        "\xC3\xA9",  // well-formed UTF-8
        "\xC3",      // a lead byte without its continuation
        "\x7F",      // DEL is allowed as it is
    };
    for (const std::string& insert : inserts) {
        for (std::size_t before = 0; before <= 40; ++before) {
            const std::string text =
                "[\"" + std::string(before, 'x') + insert + std::string(40 - before, 'y') + "\"]";
            const std::string shown = ::testing::PrintToString(text);
            auto checked = check_page_json(text);
            auto read = read_page_json(text);
            ASSERT_EQ(checked.has_value(), read.has_value()) << shown;
            if (!checked) {
                EXPECT_EQ(checked.error().message, read.error().message) << shown;
            }
        }
    }
}

TEST(PageJsonScanner, ReachesPastTheDepthLimitAndSaysSo) {
    const std::string deep = "{\"a\":" + nested(100000) + ",\"b\":1}";
    PageJsonScanner scanner(deep);
    ASSERT_TRUE(scanner.enter_object());
    ASSERT_EQ(scanner.member_name(), R"("a")");
    ASSERT_TRUE(scanner.value_text());
    EXPECT_TRUE(scanner.too_deep());
    ASSERT_TRUE(scanner.next_member());
    ASSERT_EQ(scanner.member_name(), R"("b")");
    EXPECT_EQ(scanner.value_text(), "1");
    EXPECT_TRUE(scanner.leave_object());
    EXPECT_TRUE(scanner.at_valid_end());
    auto refused = check_page_json(deep);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "parse error at line 1, column 133: JSON nested deeper than 128 levels");
}

TEST(PageJsonScanner, StringsReadAsTheReaderReadsThem) {
    const char* cases[] = {
        R"("plain")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u00e9\u20AC\ud83d\ude00")",
        R"("\ud800")",
        R"("\udc00x")",
        R"("\ud800\ud800\udc00")",
        R"("\udc00\ud800")",
        R"("\\ud800")",
        R"("\u0000")",
        "\"caf\xC3\xA9 \\u00e9\"",
    };
    for (const char* text : cases) {
        ASSERT_TRUE(check_page_json(text)) << text;
        EXPECT_EQ(json_string_value(text), read_page_json(text)->get<std::string>()) << text;
    }
}

}  // namespace
}  // namespace tallyhop::ipc
