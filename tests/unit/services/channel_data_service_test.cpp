// What a channel parks is fetched through the channel data service, once; bad ids are refused.
#include "services/channel_data_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/channel_fixture.h"
#include "ipc/invocation_fixture.h"

namespace tallyhop::bridge {
namespace {

class ChannelTest : public test::ChannelFixture {
protected:
    // Sums up the answer as an object with one key: the error value, the byte count or the length
    // of the JSON text. Without a data_id the header is left out altogether, which is a different
    // case from a malformed one.
    nlohmann::json fetch(std::optional<std::string> data_id,
                         services::ChannelDataService& service) {
        auto recorded = test::make_invocation("fetch", nlohmann::json(nullptr));
        if (data_id) {
            recorded.invocation.call.headers.add("tallyhop-channel-id", *data_id);
        }
        // True means the command belongs to this service, even when the answer it gives is an
        // error.
        EXPECT_TRUE(service.handle(recorded.invocation));
        const auto& result = recorded.answers->at(0);
        if (result.is_error()) {
            return {{"error", result.error_value()}};
        }
        if (result.kind() == ipc::CallResult::Kind::success_bytes) {
            return {{"bytes", result.byte_body().size()}};
        }
        return {{"json", result.json_text().size()}};
    }
};

using test::json_of_size;

TEST_F(ChannelTest, InlineUpToTheLimitsThenParked) {
    services::ChannelDataService service(&pending);
    {
        // The inner scope ends the channel's life before the scripts are counted: four sends and
        // the end message from its destruction make five.
        Channel channel = make();
        // Each pair straddles a limit: JSON text of 8191 goes inline and 8192 is parked, bytes go
        // inline at 1023 and are parked at 1024.
        channel.send_json_text(json_of_size(8191));
        channel.send_json_text(json_of_size(8192));
        channel.send_bytes(ipc::Bytes(1023, 7));
        channel.send_bytes(ipc::Bytes(1024, 7));
        EXPECT_EQ(channel.next_index(), 4u);
    }
    ASSERT_EQ(scripts.size(), 5u);
    EXPECT_TRUE(
        scripts[0].starts_with("window.__TALLYHOP__.runCallbackPair([9, {\"message\":\"xx"));
    EXPECT_TRUE(scripts[0].ends_with("\",\"index\":0}])"));
    // The header numbers parked items, not messages: message 1 is item 0, and message 3 is item 1.
    EXPECT_NE(scripts[1].find(".invoke(\"plugin:__TALLYHOP_CHANNEL__|fetch\", null, "
                              "{\"headers\":{\"Tallyhop-Channel-Id\":\"0\"}})"),
              std::string::npos);
    EXPECT_NE(scripts[1].find("runCallback(9, {message: message, index: 1})"), std::string::npos);
    EXPECT_TRUE(scripts[2].starts_with(
        "window.__TALLYHOP__.runCallbackPair([9, {\"message\":new Uint8Array([7,7,"));
    EXPECT_TRUE(scripts[2].ends_with("]).buffer,\"index\":2}])"));
    EXPECT_NE(scripts[3].find("\"Tallyhop-Channel-Id\":\"1\""), std::string::npos);
    // The end message takes the next free index, 4, after messages 0 to 3.
    EXPECT_EQ(scripts[4], "window.__TALLYHOP__.runCallbackPair([9, {\"end\":true,\"index\":4}])");

    EXPECT_EQ(pending.size(), 2u);
    EXPECT_EQ(fetch("0", service), (nlohmann::json{{"json", 8192}}));
    // A leading plus sign is accepted, so "+1" finds item 1.
    EXPECT_EQ(fetch("+1", service), (nlohmann::json{{"bytes", 1024}}));
    // The first fetch took item 0 out of the store, so the same id now finds nothing.
    EXPECT_EQ(fetch("0", service), (nlohmann::json{{"error", "data not found"}}));
    EXPECT_EQ(pending.size(), 0u);
}

TEST_F(ChannelTest, FetchErrors) {
    services::ChannelDataService service(&pending);
    // No header, text, a negative number, 2^32 (one more than 32 bits hold) and non-ASCII bytes
    // all get the same answer.
    for (std::optional<std::string> bad :
         {std::optional<std::string>(), std::optional<std::string>("x"),
          std::optional<std::string>("-1"), std::optional<std::string>("4294967296"),
          std::optional<std::string>("\xC3\xA9")}) {
        EXPECT_EQ(fetch(bad, service), (nlohmann::json{{"error", "missing channel id header"}}));
    }
    // A well-formed id with nothing parked under it is a separate error.
    EXPECT_EQ(fetch("5", service), (nlohmann::json{{"error", "data not found"}}));
    // Built without a store, the service still answers, with an error.
    services::ChannelDataService unmanaged;
    EXPECT_EQ(fetch("5", unmanaged),
              (nlohmann::json{{"error",
                               "state not managed for field `cache` on command `fetch`. You must "
                               "call `.manage()` before using this command"}}));
    auto other = test::make_invocation("other", nlohmann::json(nullptr));
    EXPECT_FALSE(service.handle(other.invocation));
}

}  // namespace
}  // namespace tallyhop::bridge
