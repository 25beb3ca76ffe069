// A call's arguments: checked text is decoded by the first read and never again, passes on as the
// text it came as, and bytes stay bytes.
#include "ipc/call_arguments.h"

#include <gtest/gtest.h>

#include "ipc/page_json.h"

namespace tallyhop::ipc {
namespace {

using nlohmann::json;

TEST(CallArguments, CheckedTextIsDecodedByTheFirstReadAndKept) {
    const CallArguments arguments = CallArguments::from_checked_text(R"({"a":"\ud800","b":[1]})");
    EXPECT_FALSE(arguments.is_decoded());
    auto first = arguments.value();
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_TRUE(arguments.is_decoded());
    // The bounded reader's value: lone surrogate escapes read as U+FFFD.
    EXPECT_EQ(**first, (json{{"a", "\xEF\xBF\xBD"}, {"b", {1}}}));
    // A later read is the same value, not a second decoding.
    auto second = arguments.value();
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
}

TEST(CallArguments, PassedOnAsTheTextTheyCameAs) {
    const std::string text = R"( { "url" : "https://x.example/" , "n" : 1.50 } )";
    CallArguments undecoded = CallArguments::from_checked_text(text);
    EXPECT_EQ(std::move(undecoded).take_json_text(), text);

    // Once decoded, the value is written out.
    CallArguments decoded = CallArguments::from_checked_text(text);
    ASSERT_TRUE(decoded.value());
    EXPECT_EQ(std::move(decoded).take_json_text(), R"({"n":1.5,"url":"https://x.example/"})");

    EXPECT_EQ(CallArguments::from_value(json::array({1, "x"})).take_json_text(), R"([1,"x"])");
    EXPECT_EQ(CallArguments().take_json_text(), "null");
}

TEST(CallArguments, BytesAreNotJson) {
    CallArguments bytes = CallArguments::from_bytes({0, 7, 255});
    EXPECT_TRUE(bytes.is_bytes());
    ASSERT_NE(bytes.bytes(), nullptr);
    EXPECT_FALSE(bytes.value());
    EXPECT_EQ(std::move(bytes).take_bytes(), (Bytes{0, 7, 255}));
    EXPECT_EQ(CallArguments::from_value(json::object()).bytes(), nullptr);
}

// Text that was never checked: the reader's error, and the arguments as they were. (The
// transports never hand on such text; this is the error a broken promise would give.)
TEST(CallArguments, TextThatDoesNotReadGivesTheReadersErrorAndStaysText) {
    const std::pair<std::string, std::string> cases[] = {
        {"[1,", read_page_json("[1,").error().message},
        {std::string(max_page_json_depth + 1, '[') + std::string(max_page_json_depth + 1, ']'),
         "parse error at line 1, column 129: JSON nested deeper than 128 levels"},
    };
    for (const auto& [text, message] : cases) {
        const CallArguments arguments = CallArguments::from_checked_text(text);
        auto value = arguments.value();
        ASSERT_FALSE(value) << text;
        EXPECT_EQ(value.error().message, message);
        EXPECT_FALSE(arguments.is_decoded());
        EXPECT_EQ(CallArguments(arguments).take_json_text(), text);
    }
}

}  // namespace
}  // namespace tallyhop::ipc
