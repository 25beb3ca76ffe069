// Every reader of page JSON gives one verdict on a text: the bounded reader, the check that scans
// without building values, and the message reader with the envelope it finds (where a refused
// message's answer goes). Text the JSON library would read only in part (a NUL byte, which it
// takes for the end) is refused by all of them.
#include <gtest/gtest.h>

#include "bridge/message_reader.h"
#include "ipc/page_json.h"
#include "ipc/page_json_scanner.h"

namespace tallyhop::bridge {
namespace {

using namespace std::string_literals;

const std::string key_member = R"("__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij")";
const std::string message = R"({"cmd":"c","callback":1,"error":2,"payload":{},)" + key_member + "}";

TEST(JsonVerdict, TextThatIsNotOneJsonValueIsRefusedByEveryReader) {
    const std::string cases[] = {
        message + "\0"s,
        message + "\0junk"s,
        message + " \0 "s,
        message + "\n\0{}"s,
        message + " x",
        message + message,
        message + "]",
        "\0"s + message,
        " \0"s + message,
        R"({"cmd":"c","callback":1,"error":2,"payload":{"a":1)"s + '\0' + "}," + key_member + "}",
        R"({"cmd":"c\0","callback":1,"error":2,"payload":{},)"s + key_member + "}",
        R"({"cmd":"c","callback":1,"error":2,"payload":"\0",)"s + key_member + "}",
        R"({"cmd":"c","callback":1,"error":2,"payload":1)"s + '\0' + "," + key_member + "}",
    };
    for (const std::string& text : cases) {
        const std::string shown = ::testing::PrintToString(text);
        auto value = ipc::read_page_json(text);
        EXPECT_FALSE(value) << shown;
        EXPECT_FALSE(ipc::check_page_json(text)) << shown;
        EXPECT_FALSE(parse_message(text)) << shown;
        EXPECT_FALSE(read_envelope(text)) << shown;
    }
    // The same messages without what follows are read by all of them.
    EXPECT_TRUE(ipc::read_page_json(message));
    EXPECT_TRUE(ipc::check_page_json(message));
    EXPECT_TRUE(parse_message(message));
    EXPECT_TRUE(read_envelope(message));
}

TEST(JsonVerdict, ANulByteIsNamedWhereItIs) {
    const std::pair<std::string, std::string> cases[] = {
        {"{}\0junk"s, "line 1, column 3"},
        {"[1,\n 2]\0"s, "line 2, column 4"},
        {"\0"s, "line 1, column 1"},
        {"[\"\0\"]"s, "line 1, column 3"},
    };
    for (const auto& [text, position] : cases) {
        auto value = ipc::read_page_json(text);
        ASSERT_FALSE(value) << position;
        EXPECT_EQ(value.error().message,
                  "parse error at " + position + ": syntax error - unexpected NUL byte");
    }
    // The escaped form is a character like any other.
    EXPECT_FALSE(ipc::nul_byte_error(R"(["\u0000"])"));
    auto escaped = ipc::read_page_json(R"(["\u0000"])");
    ASSERT_TRUE(escaped);
    EXPECT_EQ((*escaped)[0].get<std::string>(), "\0"s);
}

}  // namespace
}  // namespace tallyhop::bridge
