/*
 * Checks how placeholders in a script source are replaced by typed values. Most tests go through
 * fill_script, which takes the source and its name and value pairs in one call. The error and
 * reuse tests call ScriptTemplate::read first, and a template that was read is then filled with
 * values in the order of its placeholder names. The kind of a value decides its escaping: text
 * becomes a quoted literal, JSON gets only the escapes that keep it harmless to a surrounding
 * page, and code goes in unchanged.
 */
#include "base/script_template.h"

#include <gtest/gtest.h>

namespace tallyhop {
namespace {

TEST(ScriptTemplate, TextIsWrittenAsAJsonStringLiteral) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::string_view literal;
    };
    // The explicit length 4 keeps the final NUL, which a plain literal would lose. Some literals
    // are split in two because a hex escape swallows every hex digit after it: "\xA8b" would be
    // read as one escape.
    const Case cases[] = {
        {"plain", "main", R"("main")"},
        {"empty", "", R"("")"},
        {"quotes", R"(a"b'c)", R"("a\"b'c")"},
        {"backslashes", R"(a\b\\)", R"("a\\b\\\\")"},
        {"line breaks and tabs", "a\nb\rc\td", R"("a\nb\rc\td")"},
        {"other control characters", std::string_view("\x01\x1f\x7f\0", 4),
         R"("\u0001\u001f\u007f\u0000")"},
        {"line and paragraph separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         R"("a\u2028b\u2029")"},
        {"a closing script tag", "</script><!--", R"("\u003c/script>\u003c!--")"},
        {"other non-ASCII text as it is", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {"invalid UTF-8",
         "a\xFF"
         "b\xC3",
         R"("a\ufffdb\ufffd")"},
        {"an encoded surrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"an overlong form", "\xC0\xAF", R"("\ufffd\ufffd")"},
        {"a placeholder's name", "__VALUE__", R"("__VALUE__")"},
    };
    for (const auto& c : cases) {
        auto filled = fill_script("f(__VALUE__);", {{"__VALUE__", ScriptValue::text(c.text)}});
        ASSERT_TRUE(filled) << c.name;
        EXPECT_EQ(*filled, "f(" + std::string(c.literal) + ");") << c.name;
    }
}

TEST(ScriptTemplate, EachKindOfValue) {
    struct Case {
        std::string_view name;
        ScriptValue value;
        std::string_view written;
    };
    const Case cases[] = {
        {"number", ScriptValue::number(4294967295u), "4294967295"},
        {"zero", ScriptValue::number(0), "0"},
        {"json as written", ScriptValue::json(R"({"a":[1,"x\"y"]})"), R"({"a":[1,"x\"y"]})"},
        {"json with a closing script tag and separators",
         ScriptValue::json("{\"a\":\"</script>\xE2\x80\xA8\xE2\x80\xA9\"}"),
         R"({"a":"\u003c/script>\u2028\u2029"})"},
        {"code as written", ScriptValue::code("Object.freeze(Object.prototype);"),
         "Object.freeze(Object.prototype);"},
        {"empty code", ScriptValue::code(""), ""},
    };
    for (const auto& c : cases) {
        auto filled = fill_script("x = __VALUE__;", {{"__VALUE__", c.value}});
        ASSERT_TRUE(filled) << c.name;
        EXPECT_EQ(*filled, "x = " + std::string(c.written) + ";") << c.name;
    }
}

TEST(ScriptTemplate, FillsEveryOccurrenceAndNeverSearchesFilledText) {
    // Filling is a single pass over the source. Both __A__ become the text __B__, which stays,
    // while the __B__ that stood in the source becomes 1.
    auto filled = fill_script("__A__ + __B__ + __A__", {{"__A__", ScriptValue::code("__B__")},
                                                        {"__B__", ScriptValue::number(1)}});
    ASSERT_TRUE(filled);
    EXPECT_EQ(*filled, "__B__ + 1 + __B__");
}

TEST(ScriptTemplate, LeadingCommentLinesAndTheFinalLineFeedAreLeftOut) {
    // Only the comment lines before the first code line go. The one after f(2); stays, without its
    // line feed.
    auto filled = fill_script("// What the script does.\n// More of it.\nf(__X__);\n// kept\n",
                              {{"__X__", ScriptValue::number(2)}});
    ASSERT_TRUE(filled);
    EXPECT_EQ(*filled, "f(2);\n// kept");
}

TEST(ScriptTemplate, BrokenTemplatesAreClearErrors) {
    struct Case {
        std::string_view name;
        std::string_view source;
        std::vector<std::string_view> placeholders;
        std::string_view error;
    };
    // A name that occurs only in the leading comment counts as absent, since those lines are not
    // part of the script. In __AB__ the name B__ starts at offset 3 and shares its last three
    // characters, so neither replacement could be made without breaking the other.
    const Case cases[] = {
        {"missing placeholder",
         "f(__A__);",
         {"__A__", "__B__"},
         "the script has no placeholder __B__"},
        {"only in the leading comment",
         "// __A__\nf();",
         {"__A__"},
         "the script has no placeholder __A__"},
        {"empty name", "f();", {""}, "a script placeholder has no name"},
        {"overlapping placeholders",
         "f(__AB__);",
         {"__AB__", "B__"},
         "the script placeholders __AB__ and B__ overlap"},
    };
    for (const auto& c : cases) {
        auto read = ScriptTemplate::read(c.source, c.placeholders);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().message, c.error) << c.name;
    }
}

TEST(ScriptTemplate, ReadOnceFilledMany) {
    auto read = ScriptTemplate::read("g(__ID__, __V__)", {"__ID__", "__V__"});
    ASSERT_TRUE(read);
    for (std::uint64_t id : {1u, 22u, 333u}) {
        const std::string value = "[" + std::to_string(id) + "]";
        // Values are matched by position, not by name: the first belongs to __ID__ and the second
        // to __V__. For 22 the result is g(22, [22]), with no trace of the fill before it.
        const ScriptValue values[] = {ScriptValue::number(id), ScriptValue::code(value)};
        EXPECT_EQ(read->fill(values), "g(" + std::to_string(id) + ", " + value + ")");
    }
}

}  // namespace
}  // namespace tallyhop
