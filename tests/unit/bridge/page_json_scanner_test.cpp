// The scanner that reads page JSON without building values only ever says "yes" where the bounded
// reader reads without error, and the usual-message reader gives the call the full reader gives.
#include "bridge/page_json_scanner.h"

#include <gtest/gtest.h>

#include "bridge/message_transport.h"
#include "ipc/page_json.h"
#include "transport_fixture.h"

namespace tallyhop::bridge {
namespace {

using nlohmann::json;

// Builds arrays nested exactly depth levels deep, the innermost one empty: nested(2) is [[]].
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The check runs one way. A yes from the scanner must be borne out by the bounded reader, while a
// no claims nothing about the reader, which may still accept the text, as it may for 1e5.
TEST(PageJsonScanner, SaysYesOnlyWhereTheReaderReads) {
    struct Case {
        std::string text;
        bool readable;  // what the scanner must say; "not sure" where the reader may refuse
    };
    // Depth is tried on both sides of the limit: max_page_json_depth levels are read and 129 are
    // not. The 400 nines are well-formed JSON, but the number is beyond the range of a double, so
    // the scanner may not vouch for it.
    const Case cases[] = {
        {R"({"url":"https://example.com/page"})", true},
        {R"( [1, -2, 3.25, 0, -0.5, true, false, null, "", {}, []] )", true},
        {R"({"a":{"b":[{"c":"\"\\\/\b\f\n\r\t\u00e9"}]},"a":2})", true},
        {"\"caf\xC3\xA9\"", true},
        {R"("\ud800 and \udc00")", true},  // lone surrogates: read as U+FFFD
        {R"({"\u0061":1})", true},
        {nested(ipc::max_page_json_depth), true},
        {nested(129), false},
        {"\"caf\xC3\"", false},       // ill-formed UTF-8
        {"\"\xED\xA0\x80\"", false},  // an encoded surrogate
        {"\"a\tb\"", false},          // a raw control character
        {"1e5", false},               // exponents are left to the reader
        {std::string(400, '9'), false},
        {"01", false},
        {"-", false},
        {"1.", false},
        {".5", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},
        {"{1:2}", false},
        {"[1 2]", false},
        {"[1]]", false},
        {"\"\\x\"", false},
        {"\"\\u12g4\"", false},
        {"\"abc", false},
        {"tru", false},
        {"nul", false},
        {"\xEF\xBB\xBF{}", false},  // a byte order mark
        {"", false},
        {"   ", false},
        {"{} {}", false},
    };
    for (const Case& c : cases) {
        bool says_yes = is_readable_page_json(c.text);
        EXPECT_EQ(says_yes, c.readable) << c.text.substr(0, 60);
        // The reader's error is streamed only when the expectation fails, so error() is not asked
        // of a successful read.
        if (says_yes) {
            auto read = ipc::read_page_json(c.text);
            EXPECT_TRUE(read) << c.text.substr(0, 60) << ": " << read.error().message;
        }
    }
}

constexpr std::string_view kKey = R"("__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij")";

// Puts the key member last, after a comma, so members must hold at least one member and no
// trailing comma. Passing "cmd":"c" gives {"cmd":"c", followed by the key and the closing brace.
std::string message(std::string_view members) {
    return "{" + std::string(members) + "," + std::string(kKey) + "}";
}

// Both readers get the same text and must agree on the result. Members may come in any order, with
// spaces around them, and an unknown member such as extra does not make the message unusual.
TEST(UsualMessage, GivesTheCallTheFullReaderGives) {
    // The ids in the first message are above 2147483647 and 4294967295 is the largest accepted, so
    // they need an unsigned 32-bit type. The last payload is 126 deep and the message object adds
    // one level, which makes 127 and stays within the limit of 128.
    const std::string usual[] = {
        message(R"("cmd":"plugin:opener|open_url","callback":3735928559,"error":4027432687,)"
                R"("payload":{"url":"https://example.com/page"},)"
                R"("options":{"customProtocolIpcBlocked":true})"),
        message(R"( "cmd" : "c" , "callback" : 0 , "error" : 4294967295 , "payload" : null )"),
        message(R"("payload":[1,{"a":"\ud800"}],"cmd":"caf)"
                "\xC3\xA9"
                R"(","error":2,"callback":1,"options":null,"extra":{"x":[1.5,-2]})"),
        message(R"("cmd":"c","callback":1,"error":2,"payload":"\u00e9","options":{})"),
        message(R"("cmd":"c","callback":1,"error":2,"payload":)" + nested(126)),
    };
    for (const std::string& text : usual) {
        auto quick = read_usual_message(text);
        ASSERT_TRUE(quick) << text;
        auto full = read_whole_message(text);
        ASSERT_TRUE(full) << text;
        EXPECT_EQ(quick->command, full->command);
        EXPECT_EQ(quick->callback, full->callback);
        EXPECT_EQ(quick->error, full->error);
        EXPECT_EQ(quick->invoke_key, full->invoke_key);
        EXPECT_EQ(quick->headers.size(), full->headers.size());
        // The quick reader leaves the payload undecoded. This has to be checked before value_of
        // below, because that call decodes the arguments.
        EXPECT_FALSE(quick->arguments.is_decoded());
        EXPECT_EQ(test::value_of(quick->arguments), test::value_of(full->arguments)) << text;
    }
}

// An empty result means "not sure", not that the message is bad: some of these texts are valid
// JSON with one feature the quick reader does not handle.
TEST(UsualMessage, LeavesEveryOtherShapeToTheFullReader) {
    // Several cases sit just past a limit: 4294967296 is one more than 32 bits hold, and a payload
    // 128 deep inside the message object makes 129 levels. The last text is a complete message
    // followed by a stray x, so reading must not stop at the closing brace.
    const std::string others[] = {
        message(R"("cmd":"a\u0062","callback":1,"error":2,"payload":1)"),  // escapes
        message(R"("cmd":"c","cmd":"d","callback":1,"error":2,"payload":1)"),
        message(R"("cmd":"c","callback":1,"error":2,"payload":1,"payload":2)"),
        message(R"("cmd":"c","callback":1.0,"error":2,"payload":1)"),
        message(R"("cmd":"c","callback":4294967296,"error":2,"payload":1)"),
        message(R"("cmd":"c","callback":01,"error":2,"payload":1)"),
        message(R"("cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":{"A":"b"}})"),
        message(
            R"("cmd":"c","callback":1,"error":2,"payload":1,"options":{"customProtocolIpcBlocked":1})"),
        message(R"("cmd":"c","callback":1,"error":2,"payload":1,"options":[])"),
        message(R"("cmd":"c","callback":1,"error":2)"),  // no payload
        message(R"("cmd":"c","callback":1,"error":2,"payload":)" + nested(128)),
        R"({"cmd":"c","callback":1,"error":2,"payload":1})",  // no key
        R"([1])",
        R"({"cmd":"c","callback":1,"error":2,"payload":1,)" + std::string(kKey) + "} x",
    };
    for (const std::string& text : others) {
        EXPECT_FALSE(read_usual_message(text)) << text;
    }
}

}  // namespace
}  // namespace tallyhop::bridge
