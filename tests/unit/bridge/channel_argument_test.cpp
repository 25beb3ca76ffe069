// A channel passed as a command argument: "__CHANNEL__:ID" and nothing else.
#include "bridge/channel_argument.h"

#include <gtest/gtest.h>

#include "ipc/invocation_fixture.h"

namespace tallyhop::bridge {
namespace {

using test::make_invocation;

TEST(CommandArguments, ChannelArgument) {
    PendingChannelData pending;
    // The sink ignores the scripts, since only the reading of the argument matters here. It is
    // needed all the same, because a channel sends an end script when its last copy goes.
    auto nothing = [](std::string) {};
    auto good = make_invocation("stream", nlohmann::json{{"onEvent", "__CHANNEL__:42"}});
    auto channel = channel_argument(good.invocation, "onEvent", nothing, pending);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->id(), 42u);

    // The ID must be plain decimal digits that fit 32 bits: 4294967296 is 2^32, one too large. A
    // sign is refused even in front of a valid number.
    const nlohmann::json refused[] = {"__CHANNEL__:",   "__CHANNEL__:-1", "__CHANNEL__:4294967296",
                                      "__CHANNEL__:+5", "__CHANNEL__:5x", "CHANNEL:5"};
    for (const auto& value : refused) {
        auto bad = make_invocation("stream", nlohmann::json{{"onEvent", value}});
        auto result = channel_argument(bad.invocation, "onEvent", nothing, pending);
        ASSERT_FALSE(result) << value;
        EXPECT_EQ(result.error().message,
                  "invalid args `onEvent` for command `stream`: invalid channel value `" +
                      value.get<std::string>() +
                      "`, expected a string in the `__CHANNEL__:ID` format");
    }
    // A value that is not a string fails on its type, before its format is looked at, and so gets
    // a different message.
    auto number = make_invocation("stream", nlohmann::json{{"onEvent", 42}});
    auto result = channel_argument(number.invocation, "onEvent", nothing, pending);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message,
              "invalid args `onEvent` for command `stream`: type must be string, but is number");
}

}  // namespace
}  // namespace tallyhop::bridge
