// Reading a command's arguments and answering a call: the error texts the page sees.
#include "ipc/arguments.h"

#include <gtest/gtest.h>

#include "ipc/invocation_fixture.h"
#include "ipc/respond.h"

namespace tallyhop::ipc {
namespace {

using tallyhop::test::make_invocation;

TEST(CommandArguments, ReadsRequiredAndOptionalMembers) {
    auto recorded = make_invocation("open_url", nlohmann::json{{"url", "https://a.b/"}, {"n", 3}});
    auto& inv = recorded.invocation;
    EXPECT_EQ(*ipc::required_string(inv, "url"), "https://a.b/");
    EXPECT_EQ(*ipc::required<int>(inv, "n"), 3);
    // There are two layers here: the read itself succeeds, and the optional inside it is empty
    // because the key is missing.
    EXPECT_FALSE(ipc::optional_string(inv, "with")->has_value());
}

// A member that is present but null reads the same as a missing one, so the page may send either.
TEST(CommandArguments, NullOptionalIsAbsent) {
    auto recorded = make_invocation("open_url", nlohmann::json{{"with", nullptr}});
    EXPECT_FALSE(ipc::optional_string(recorded.invocation, "with")->has_value());
}

TEST(CommandArguments, ErrorMessages) {
    struct Case {
        ipc::CallArguments arguments;
        std::string key;
        std::string message;
    };
    // The rows cover a bytes payload, which has no keys to look up, an empty object, null in place
    // of the whole object, an empty key and a value of the wrong type. Null arguments give the
    // same message as an empty object.
    const Case cases[] = {
        {ipc::CallArguments::from_bytes({1, 2}), "url",
         "invalid args `url` for command `open_url`: command open_url expected a value for key url "
         "but the IPC call used a bytes payload"},
        {ipc::CallArguments::from_value(nlohmann::json::object()), "url",
         "invalid args `url` for command `open_url`: command open_url missing required key url"},
        {ipc::CallArguments::from_value(nlohmann::json(nullptr)), "url",
         "invalid args `url` for command `open_url`: command open_url missing required key url"},
        {ipc::CallArguments::from_value(nlohmann::json::object()), "",
         "invalid args `` for command `open_url`: command open_url has an argument with no name "
         "with a non-optional value"},
        {ipc::CallArguments::from_value(nlohmann::json{{"url", 5}}), "url",
         "invalid args `url` for command `open_url`: type must be string, but is number"},
    };
    for (const auto& c : cases) {
        // The arguments are copied from the const table, which picks the make_invocation overload
        // that takes CallArguments as they are. That is how a bytes payload reaches the reader.
        auto recorded = make_invocation("open_url", c.arguments);
        auto value = ipc::required_string(recorded.invocation, c.key);
        ASSERT_FALSE(value) << c.message;
        EXPECT_EQ(value.error().message, c.message);
    }
}

TEST(CommandArguments, BytesAreWholeNumbersFrom0To255) {
    auto good = make_invocation("new", nlohmann::json{{"rgba", {0, 1, 255}}});
    EXPECT_EQ(*ipc::required_bytes(good.invocation, "rgba"),
              (std::vector<std::uint8_t>{0, 1, 255}));
    for (const char* bad : {"[256]", "[-1]", "[1.5]", "[\"1\"]", "[true]", "[null]",
                            "[18446744073709551615]", "\"abc\"", "{\"0\": 1}"}) {
        auto recorded =
            make_invocation("new", nlohmann::json{{"rgba", nlohmann::json::parse(bad)}});
        auto value = ipc::required_bytes(recorded.invocation, "rgba");
        ASSERT_FALSE(value) << bad;
        EXPECT_EQ(value.error().message,
                  "invalid args `rgba` for command `new`: expected a list of bytes (whole numbers "
                  "from 0 to 255)");
    }
    auto missing = make_invocation("new", nlohmann::json::object());
    EXPECT_FALSE(ipc::required_bytes(missing.invocation, "rgba"));
}

// Unlike null, a value of the wrong type is not taken as absent, so a mistake in the page's call
// is reported instead of being ignored.
TEST(CommandArguments, OptionalOfWrongTypeIsAnError) {
    auto recorded = make_invocation("open_url", nlohmann::json{{"with", true}});
    auto value = ipc::optional_string(recorded.invocation, "with");
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message,
              "invalid args `with` for command `open_url`: type must be string, but is boolean");
}

TEST(CommandArguments, StateNotManaged) {
    // The field comes first and the command second; both are strings, so swapping them would still
    // compile.
    EXPECT_EQ(ipc::state_not_managed_message("cache", "fetch"),
              "state not managed for field `cache` on command `fetch`. You must call `.manage()` "
              "before using this command");
}

TEST(Respond, JsonAndErrorAnswersOnce) {
    auto recorded = make_invocation("x", nlohmann::json::object());
    ipc::respond_json(recorded.invocation, nlohmann::json{{"a", 1}});
    ipc::respond_error(recorded.invocation, "late");
    // The fixture's callback records whatever reaches it, so a single entry means the late error
    // was dropped before the callback. The first answer wins.
    ASSERT_EQ(recorded.answers->size(), 1u);
    EXPECT_EQ((*recorded.answers)[0].json_text(), R"({"a":1})");
}

TEST(Respond, InvalidUtf8IsReplacedNotThrown) {
    // The byte 0xFF cannot occur in UTF-8, and the JSON library's default dump() throws on it.
    // json_text writes U+FFFD, the bytes EF BF BD, in its place.
    EXPECT_EQ(ipc::json_text(nlohmann::json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

// Strings take a shorter way than other values; the text is the same.
TEST(Respond, StringsSerializeAsTheJsonWriterWritesThem) {
    // The explicit length of 5 keeps the embedded NUL and the x after it. The texts are valid
    // UTF-8, so the plain dump() they are compared with does not throw.
    const std::string texts[] = {
        "",
        "Command plugin:opener|open_url not allowed by ACL",
        "say \"hi\"",
        "back\\slash",
        "tab\tline\n",
        std::string("nul\0x", 5),
        "del\x7f",
        "caf\xC3\xA9",
        "/slash/",
    };
    for (const std::string& text : texts) {
        nlohmann::json value(text);
        EXPECT_EQ(ipc::json_text(value), value.dump()) << text;
    }
}

}  // namespace
}  // namespace tallyhop::ipc
