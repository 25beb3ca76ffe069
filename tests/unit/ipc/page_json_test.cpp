/*
 * Checks the bounded reader of page JSON: its limits on depth and size, the error texts it gives,
 * and its values against those of the standard parser. The deep texts come from nested() and are
 * read on a small stack, where recursion once per level would overflow. Lone surrogate escapes are
 * tested apart, because there the reader gives a replacement character.
 */
#include "ipc/page_json.h"

#include <gtest/gtest.h>

#include "base/thread_name.h"
#include "ipc/respond.h"

namespace tallyhop::ipc {
namespace {

using nlohmann::json;

// Repeats open, then inner, then repeats close. An empty close leaves the text unclosed, and
// nested(3, "{\"k\":", "}", "1") gives {"k":{"k":{"k":1}}}.
std::string nested(std::size_t depth, std::string_view open = "[", std::string_view close = "]",
                   std::string_view inner = "") {
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (std::size_t i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// Runs `body` on a thread whose stack is far smaller than any of the shell's threads: a reader
// that recursed once per level of a deep text would overflow it.
void on_small_stack(std::function<void()> body) {
    // A fatal failure here returns from this helper, not from the test that called it.
    ASSERT_TRUE(run_on_thread_with_stack("small-stack", 256 * 1024, std::move(body)));
}

TEST(PageJson, DepthUpToTheLimitIsRead) {
    // The second text opens an object and an array per repeat, so half the limit in repeats, 64,
    // reaches exactly 128 levels.
    const std::string cases[] = {
        nested(max_page_json_depth),
        nested(max_page_json_depth / 2, "{\"a\":[", "]}"),
        // Brackets inside strings are text, not nesting.
        "[\"" + std::string(100000, '[') + "\\\"{{\"]",
    };
    for (const auto& text : cases) {
        auto value = read_page_json(text);
        ASSERT_TRUE(value) << value.error().message;
    }
    EXPECT_EQ(read_page_json(nested(3, "{\"k\":", "}", "1"))->dump(), R"({"k":{"k":{"k":1}}})");
}

TEST(PageJson, DeeperThanTheLimitIsRefusedWithoutRecursion) {
    const std::pair<std::string, std::string> cases[] = {
        {nested(max_page_json_depth + 1), "line 1, column 129"},
        {nested(max_page_json_depth + 1, "{\"a\":", "}"), "line 1, column 641"},
        {"\n  " + nested(1000000), "line 2, column 131"},
        {nested(1000000, "[", ""), "line 1, column 129"},  // unclosed as well: depth is met first
    };
    for (const auto& entry : cases) {
        const std::string& text = entry.first;
        const std::string& position = entry.second;
        // A fatal failure in the body leaves just the lambda, so the remaining cases still run.
        on_small_stack([&] {
            auto value = read_page_json(text);
            ASSERT_FALSE(value);
            EXPECT_EQ(value.error().message,
                      "parse error at " + position + ": JSON nested deeper than 128 levels");
        });
    }
}

TEST(PageJson, SyntaxErrorsKeepTheParsersMessage) {
    for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "1 2"}) {
        auto value = read_page_json(text);
        ASSERT_FALSE(value) << text;
        try {
            // The standard parser must throw on these texts, and its exception gives the expected
            // message. Getting past this line means the case itself is not a syntax error.
            json parsed = json::parse(text);
            ADD_FAILURE() << text << " read as " << parsed.dump();
        } catch (const json::parse_error& e) {
            EXPECT_EQ(value.error().message, json_reader_message(e)) << text;
        }
    }
    // A syntax error before the depth limit is reported as such.
    auto early = read_page_json("[x" + nested(1000));
    ASSERT_FALSE(early);
    EXPECT_NE(early.error().message.find("syntax error"), std::string::npos);
}

TEST(PageJson, TextLargerThanTheLimitIsRefusedUnread) {
    // The two quotes count towards the limit, so this text is exactly as long as allowed.
    std::string text = "\"" + std::string(max_page_json_bytes - 2, 'a') + "\"";
    EXPECT_TRUE(read_page_json(text));
    // Inserted after the opening quote, the extra letter keeps the JSON well formed, so size is
    // the one reason left to refuse it.
    text.insert(1, "a");
    auto value = read_page_json(text);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message,
              "JSON text of 16777217 bytes is larger than the limit of "
              "16777216 bytes");
}

TEST(PageJson, LoneSurrogateEscapesReadAsReplacementCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("\ud800")", "\xEF\xBF\xBD"},
        {R"("\uDBFF")", "\xEF\xBF\xBD"},
        {R"("\udc00x")", "\xEF\xBF\xBDx"},
        {R"("a\ud800\u0041")",
         "a\xEF\xBF\xBD"
         "A"},
        {R"("\ud800\ud800\udc00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {R"("\udc00\ud800")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a real pair stays what it is
        {R"("\\ud800")", "\\ud800"},                // an escaped backslash, then plain text
        {R"("\\\ud800")", "\\\xEF\xBF\xBD"},
    };
    for (const auto& [text, expected] : cases) {
        auto value = read_page_json(text);
        ASSERT_TRUE(value) << text << ": " << value.error().message;
        EXPECT_EQ(value->get<std::string>(), expected) << text;
    }
    // Member names get the same replacement as string values.
    auto key = read_page_json(R"({"\ud800":1})");
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->contains("\xEF\xBF\xBD"));
}

TEST(PageJson, ValuesMatchTheStandardReader) {
    // Includes a repeated key and the largest unsigned and smallest signed 64-bit integers, where
    // a reader could easily differ from the standard one.
    for (const char* text : {R"({"a":1,"a":[true,null,-2,3.5,"x"]})", "[]", "{}", "0", "\"\"",
                             R"([{"b":{}},[[]],18446744073709551615,-9223372036854775808])"}) {
        auto value = read_page_json(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(*value, json::parse(text)) << text;
    }
}

}  // namespace
}  // namespace tallyhop::ipc
