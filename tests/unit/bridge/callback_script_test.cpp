/*
 * Checks the script that hands a command's result to the page, and the choice between writing a
 * value directly and wrapping it in JSON.parse.
 */
#include "bridge/callback_script.h"

#include <gtest/gtest.h>

namespace tallyhop::bridge {
namespace {

// Needs a size of at least 2 for the brackets, as a smaller one would wrap around. Size 5 gives
// [111].
std::string array_of_size(std::size_t size) {
    std::string text = "[";
    text.append(size - 2, '1');
    text += "]";
    return text;
}

TEST(CallbackScript, SmallValuePassedAsWritten) {
    EXPECT_EQ(CallbackScript::build(7, R"({"a":1})"),
              R"(window.__TALLYHOP__.runCallbackPair([7, {"a":1}]))");
    EXPECT_EQ(CallbackScript::build(4294967295u, "null"),
              "window.__TALLYHOP__.runCallbackPair([4294967295, null])");
}

TEST(CallbackScript, WrapsOnlyLongObjectsAndArrays) {
    // The threshold is inclusive: 10240 characters stay as they are and 10241 are wrapped.
    EXPECT_EQ(CallbackScript::value_argument(array_of_size(10240)), array_of_size(10240));
    EXPECT_EQ(CallbackScript::value_argument(array_of_size(10241)),
              "JSON.parse('" + array_of_size(10241) + "')");
    std::string long_string = "\"" + std::string(20000, 'x') + "\"";
    EXPECT_EQ(CallbackScript::value_argument(long_string), long_string);
}

TEST(CallbackScript, EscapesBackslashAndQuote) {
    std::string text = R"({"k":"it's \"q\"",)" + std::string(10240, ' ') + "}";
    std::string wrapped = CallbackScript::value_argument(text);
    // Inside the single-quoted literal ' becomes \' and each backslash is doubled, so \" turns
    // into \\".
    std::string expected = R"(JSON.parse('{"k":"it\'s \\"q\\"",)" + std::string(10240, ' ') + "}')";
    EXPECT_EQ(wrapped, expected);
}

TEST(CallbackScript, KeepsTextWhenWrappedFormWouldBeTooLong) {
    std::string text = array_of_size(10300);
    // The wrapper adds 14 characters and this text needs no escapes. A wrapped form as long as the
    // limit is refused; one below it is used.
    EXPECT_EQ(CallbackScript::value_argument(text, text.size() + 14), text);
    EXPECT_NE(CallbackScript::value_argument(text, text.size() + 15), text);
}

}  // namespace
}  // namespace tallyhop::bridge
