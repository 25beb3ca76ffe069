// The message reader: one pass gives the call of any message the page-JSON reader reads (the last
// of a member named twice, names and texts decoded, the payload kept as the text it was written
// as), the first member at fault otherwise, and the envelope of a refused message.
#include "bridge/message_reader.h"

#include <gtest/gtest.h>

#include "base/thread_name.h"
#include "ipc/page_json.h"
#include "transport_fixture.h"

namespace tallyhop::bridge {
namespace {

using nlohmann::json;

// Holds one whole member without braces or commas, so a test can splice it in before, between or
// after the others. The tests compare its text with the key that was read.
constexpr std::string_view kKey = R"("__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij")";

// The comma is put in whatever members holds, so it must hold at least one member and must not end
// in a comma. For "cmd":"c" the result is {"cmd":"c", followed by the key member and the closing
// brace.
std::string message(std::string_view members) {
    return "{" + std::string(members) + "," + std::string(kKey) + "}";
}

// For 2 this gives [[]]. As a payload it lies inside the message object, which adds a level:
// nested(126) makes 127 levels and is read, while nested(128) makes 129 and is refused.
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct Header {
    std::string name;
    std::string value;
};

// The field error is the id in the message's "error" member, not a failure: each of these texts
// must be read. The headers are listed in the order expected from the reader, not as written in
// the text.
struct ReadCase {
    std::string text;
    std::string command;
    std::uint32_t callback;
    std::uint32_t error;
    std::string payload;  // as written
    std::vector<Header> headers;
};

TEST(MessageReader, GivesTheCallWithThePayloadAsWritten) {
    // The ids go up to 4294967295, the largest 32-bit value, and those of the first case lie above
    // 2147483647, so a signed 32-bit read would lose them. Spaces around a payload are dropped but
    // those within it stay: " null " gives null, while [ 2 ] keeps both of its spaces. A callback
    // of "x" followed by 7 is read as 7, so the kind of a member is judged on its last value
    // alone.
    const ReadCase cases[] = {
        {message(R"("cmd":"plugin:opener|open_url","callback":3735928559,"error":4027432687,)"
                 R"("payload":{"url":"https://example.com/page"},)"
                 R"("options":{"customProtocolIpcBlocked":true})"),
         "plugin:opener|open_url",
         3735928559u,
         4027432687u,
         R"({"url":"https://example.com/page"})",
         {}},
        {message(R"( "cmd" : "c" , "callback" : 0 , "error" : 4294967295 , "payload" : null )"),
         "c",
         0,
         4294967295u,
         "null",
         {}},
        {message(R"("payload":[1,{"a":"\ud800"}],"cmd":"caf)"
                 "\xC3\xA9"
                 R"(","error":2,"callback":1,"options":null,"extra":{"x":[1.5,-2]})"),
         "caf\xC3\xA9",
         1,
         2,
         R"([1,{"a":"\ud800"}])",
         {}},
        {message(R"("cmd":"c","callback":1,"error":2,"payload":"\u00e9","options":{})"),
         "c",
         1,
         2,
         R"("\u00e9")",
         {}},
        {message(R"("cmd":"c","callback":1,"error":2,"payload":)" + nested(126)),
         "c",
         1,
         2,
         nested(126),
         {}},
        // Names and texts are decoded; a member named twice counts with its last value.
        {message(R"("cmd":"a\u0062","callback":1,"error":2,"payload":1)"), "ab", 1, 2, "1", {}},
        {message(R"("\u0063md":"c","c\u006dd":"d","callback":1,"error":2,"payload":1)"),
         "d",
         1,
         2,
         "1",
         {}},
        {message(R"("cmd":"c","callback":1,"error":2,"payload":1,"payload": [ 2 ] )"),
         "c",
         1,
         2,
         "[ 2 ]",
         {}},
        {message(R"("cmd":"c","callback":"x","callback":7,"error":2,"payload":1)"),
         "c",
         7,
         2,
         "1",
         {}},
        // Headers in name order, the last of a name kept; other option members are passed over.
        {message(R"("cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":)"
                 R"({"b":"2","A":"x","a":"1","A":"\u00e9"},"other":[1],"headers2":7})"),
         "c",
         1,
         2,
         "1",
         {{"A", "\xC3\xA9"}, {"a", "1"}, {"b", "2"}}},
        {message(R"("cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":{"a":1}},)"
                 R"("options":{"headers":null,"customProtocolIpcBlocked":null})"),
         "c",
         1,
         2,
         "1",
         {}},
        // A byte order mark may open the text.
        {"\xEF\xBB\xBF" + message(R"("cmd":"c","callback":1,"error":2,"payload":{})"),
         "c",
         1,
         2,
         "{}",
         {}},
    };
    for (const ReadCase& c : cases) {
        auto call = parse_message(c.text);
        ASSERT_TRUE(call) << c.text << ": " << call.error().message;
        EXPECT_EQ(call->command, c.command) << c.text;
        EXPECT_EQ(call->callback, c.callback) << c.text;
        EXPECT_EQ(call->error, c.error) << c.text;
        EXPECT_EQ(call->invoke_key, "0123456789abcdefghij") << c.text;
        // The headers in the order listed: a later one hides an earlier one of the same name
        // (ASCII case aside), so the values found show the order.
        ASSERT_EQ(call->headers.size(), c.headers.size()) << c.text;
        // With a added after A, looking up either name gives "1". In the opposite order both would
        // give the value of A, and the comparison below would fail, although the sizes agree.
        ipc::CallHeaders expected;
        for (const Header& header : c.headers) {
            expected.add(header.name, header.value);
        }
        for (const Header& header : c.headers) {
            ASSERT_TRUE(call->headers.find(header.name)) << header.name;
            EXPECT_EQ(*call->headers.find(header.name), *expected.find(header.name)) << c.text;
        }
        // This must come before value_of below, which decodes the arguments as it reads them. It
        // shows that parsing left the payload as text.
        EXPECT_FALSE(call->arguments.is_decoded()) << c.text;
        // The text is taken from a copy, so the call's own arguments are still whole for the next
        // check.
        EXPECT_EQ(ipc::CallArguments(call->arguments).take_json_text(), c.payload) << c.text;
        EXPECT_EQ(test::value_of(call->arguments), *ipc::read_page_json(c.payload)) << c.text;
    }
}

TEST(MessageReader, RefusesWithTheFirstMemberAtFaultOrTheReadersWords) {
    // With cmd an object and callback -1, cmd is the one named. 1.0, -0 and 1e0 are refused
    // although their values are whole, and 4294967296 is one past the largest id. A callback of 1
    // followed by "1" fails, as the last value counts even when the first was good.
    const std::pair<std::string, std::string> members_at_fault[] = {
        {R"({"callback":1,"error":2,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "missing field `cmd`"},
        {R"({"cmd":{},"callback":-1,"error":2,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "invalid type for field `cmd`: expected a string"},
        {message(R"("cmd":"c","callback":1.0,"error":2,"payload":1)"),
         "invalid type for field `callback`: expected an unsigned 32-bit integer"},
        {message(R"("cmd":"c","callback":-0,"error":2,"payload":1)"),
         "invalid type for field `callback`: expected an unsigned 32-bit integer"},
        {message(R"("cmd":"c","callback":1e0,"error":2,"payload":1)"),
         "invalid type for field `callback`: expected an unsigned 32-bit integer"},
        {message(R"("cmd":"c","callback":4294967296,"error":2,"payload":1)"),
         "invalid type for field `callback`: expected an unsigned 32-bit integer"},
        {message(R"("cmd":"c","callback":1,"callback":"1","error":2,"payload":1)"),
         "invalid type for field `callback`: expected an unsigned 32-bit integer"},
        {message(R"("cmd":"c","callback":1,"error":2)"), "missing field `payload`"},
        {message(R"("cmd":"c","callback":1,"error":2,"payload":1,"options":[])"),
         "invalid type for field `options`: expected an object"},
        {message(
             R"("cmd":"c","callback":1,"error":2,"payload":1,"options":{"customProtocolIpcBlocked":1})"),
         "invalid type for field `customProtocolIpcBlocked`: expected a boolean"},
        {message(R"("cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":"x"})"),
         "invalid type for field `headers`: expected an object"},
        // The first header at fault in name order.
        {message(
             R"("cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":{"b":1,"a":[]}})"),
         "invalid type for header `a`: expected a string"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":1})",
         "missing field `__TALLYHOP_INVOKE_KEY__`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":1,"__TALLYHOP_INVOKE_KEY__":1})",
         "invalid type for field `__TALLYHOP_INVOKE_KEY__`: expected a string"},
        {"[1]", "invalid type: expected a message object"},
    };
    for (const auto& [text, reason] : members_at_fault) {
        auto call = parse_message(text);
        ASSERT_FALSE(call) << text;
        EXPECT_EQ(call.error().message, reason) << text;
    }
    // Text the page-JSON reader cannot read is refused in its words.
    const std::string unreadable[] = {
        "",
        message(R"("cmd":"c","callback":01,"error":2,"payload":1)"),
        message(R"("cmd":"c","callback":1,"error":2,"payload":)" + nested(128)),
        message(R"("cmd":"c","callback":1,"error":2,"payload":1)") + " x",
        message(R"("cmd":"c","callback":1,"error":2,"payload":"\x")"),
        message(R"("cmd":"c","callback":1,"error":2,"payload":1e999)"),
        message(R"("cmd":"caf)"
                "\xC3"
                R"(","callback":1,"error":2,"payload":1)"),
        "{\"cmd\":\"c\"",
    };
    for (const std::string& text : unreadable) {
        auto call = parse_message(text);
        ASSERT_FALSE(call) << text;
        // Reading the same text directly gives the expected words, so they are not repeated here.
        // The ASSERT below guards the list: a text the JSON reader accepts has its fault in a
        // member and belongs in the list above.
        auto read = ipc::read_page_json(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(call.error().message, read.error().message) << text;
    }
}

// A refused message's ids and key are found however large or deep the rest of it is, and on a
// thread with a small stack; not in text that is not JSON, nor in a member of the wrong kind.
TEST(MessageReader, FindsTheEnvelopeOfARefusedMessage) {
    // A reader that called itself once per level down to the innermost one would have under 3
    // bytes of the 256 KiB stack for each level (262144 / 100000 is about 2.6) and would overflow
    // it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // With its two quotes this is already two bytes over the limit, so any message around it is
    // too large as well.
    const std::string large = "\"" + std::string(ipc::max_page_json_bytes, 'a') + "\"";
    const std::string found[] = {
        R"({"cmd":"c","callback":1,"error":2,"payload":)" + deep + "," + std::string(kKey) + "}",
        "{" + std::string(kKey) + R"(,"error":2,"payload":)" + deep + R"(,"callback":1})",
        R"({"cmd":"c","callback":1,"error":2,"payload":)" + large + "," + std::string(kKey) + "}",
        R"({"cmd":7,"callback":9,"callback":1,"error":2,)" + std::string(kKey) + "}",
    };
    for (const std::string& text : found) {
        ASSERT_TRUE(run_on_thread_with_stack("small-stack", 256 * 1024, [&] {
            auto reading = read_message(text);
            EXPECT_FALSE(reading.call) << text.substr(0, 80);
            ASSERT_TRUE(reading.envelope) << text.substr(0, 80);
            // In the last text callback is 9 and then 1, so the later one counts here too. That
            // text is sound JSON, refused for its members: cmd is a number.
            EXPECT_EQ(reading.envelope->callback, 1u);
            EXPECT_EQ(reading.envelope->error, 2u);
            EXPECT_EQ(reading.envelope->invoke_key, "0123456789abcdefghij");
        }));
    }
    const std::string not_found[] = {
        R"({"cmd":"c","callback":1,"error":2,"payload":)" + deep + "," + std::string(kKey),
        R"({"cmd":"c","callback":1,"error":2,"callback":null,)" + std::string(kKey) + "}",
        R"({"cmd":"c","callback":1,"error":"2",)" + std::string(kKey) + "}",
        R"({"cmd":"c","callback":1,"error":2,"__TALLYHOP_INVOKE_KEY__":["k"]})",
        R"([{"cmd":"c","callback":1,"error":2,)" + std::string(kKey) + "}]",
    };
    // The first text lacks just its closing brace. In the others a later null replaces a good
    // callback, error is the text "2", the key is inside a list, or the message is wrapped in an
    // array and so is not the outermost value.
    for (const std::string& text : not_found) {
        EXPECT_FALSE(read_envelope(text)) << text.substr(0, 80);
    }
}

}  // namespace
}  // namespace tallyhop::bridge
