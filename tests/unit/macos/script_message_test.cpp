/*
 * Checks which messages from page script are taken and what text is passed on. The answer depends
 * on the world the message came from, the frame that sent it and the form of its body. A refused
 * message gives no value, which differs from an accepted empty text.
 */
#include "platform/macos/script_message.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

using Parts = std::vector<std::optional<std::string>>;

TEST(MacScriptMessage, OnlyTheMainFramesMessagesInTheExpectedShapeAreTaken) {
    struct Case {
        const char* name;
        MessageWorld world;
        bool main_frame;
        MessageBody body;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"page world, main frame, text", MessageWorld::page, true, std::string("{\"a\":1}"),
         "{\"a\":1}"},
        {"page world, sub-frame", MessageWorld::page, false, std::string("{}"), std::nullopt},
        {"page world, array", MessageWorld::page, true, Parts{"https://x/", "{}"}, std::nullopt},
        {"page world, other", MessageWorld::page, true, OtherBody{}, std::nullopt},
        {"isolated, main frame", MessageWorld::isolated, true, std::string("https://x/\n{}"), "{}"},
        {"isolated, text with line feeds", MessageWorld::isolated, true,
         std::string("https://x/\n{\n}\n"), "{\n}\n"},
        {"isolated, sub-frame", MessageWorld::isolated, false, std::string("https://x/\n{}"),
         std::nullopt},
        {"isolated, plain text", MessageWorld::isolated, true, std::string("{}"), std::nullopt},
        {"isolated, no address", MessageWorld::isolated, true, std::string("\n{}"), std::nullopt},
        {"isolated, array", MessageWorld::isolated, true, Parts{"https://x/", "{}"}, std::nullopt},
        {"isolated, other", MessageWorld::isolated, true, OtherBody{}, std::nullopt},
        {"page world, empty text", MessageWorld::page, true, std::string(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accepted_message_text(c.world, c.main_frame, c.body), c.text) << c.name;
    }
}

}  // namespace
}  // namespace tallyhop::platform::macos
