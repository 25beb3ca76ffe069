/*
 * Checks that split_port_message divides a message into the frame's address and its text at the
 * first line feed, and gives nothing when it cannot.
 */
#include "platform/port_message.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

TEST(PortMessage, TheAddressEndsAtTheFirstLineFeed) {
    struct Case {
        std::string_view message;
        std::optional<std::pair<std::string_view, std::string_view>> parts;
    };
    // Later line feeds belong to the text, which may be empty; an empty address or a missing line
    // feed rejects the message.
    const Case cases[] = {
        {"https://tallyhop.app/\n{\"cmd\":\"x\"}", {{"https://tallyhop.app/", "{\"cmd\":\"x\"}"}}},
        {"https://tallyhop.app/a\n{\n\"cmd\":\n1}\n",
         {{"https://tallyhop.app/a", "{\n\"cmd\":\n1}\n"}}},
        {"https://tallyhop.app/\n", {{"https://tallyhop.app/", ""}}},
        {"https://tallyhop.app/", std::nullopt},
        {"\n{}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto message = split_port_message(c.message);
        // Stopping on a mismatch ensures that c.parts has a value whenever message does.
        ASSERT_EQ(message.has_value(), c.parts.has_value()) << c.message;
        if (message) {
            EXPECT_EQ(message->frame_url, c.parts->first) << c.message;
            EXPECT_EQ(message->text, c.parts->second) << c.message;
        }
    }
}

}  // namespace
}  // namespace tallyhop::platform
