/*
 * Checks how a channel numbers the scripts it emits and how large bodies wait in a
 * PendingChannelData table. Copies of a channel draw on one count of indices, and the end message
 * takes the next index once the last copy is gone. A body over the inline limit is parked under an
 * id, and taking it removes it. The threaded tests guard their own records with a mutex and check
 * the totals after joining.
 */
#include "bridge/channel.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "bridge/channel_fixture.h"

namespace tallyhop::bridge {
namespace {

using ChannelTest = test::ChannelFixture;
using test::json_of_size;

TEST_F(ChannelTest, EndSentOnceWhenLastCopyGoes) {
    {
        // Both handles live in this block, so leaving it drops the last one and sends the end
        // message.
        Channel channel = make();
        Channel copy = channel;
        for (int i = 0; i < 3; ++i) {
            copy.send(nlohmann::json{{"n", i}});
        }
        { Channel moved = std::move(copy); }
        // The moved handle is already gone, but channel still lives, so no end message has been
        // sent yet.
        EXPECT_EQ(scripts.size(), 3u);
    }
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[1],
              "window.__TALLYHOP__.runCallbackPair([9, {\"message\":{\"n\":1},\"index\":1}])");
    // The sends used indices 0 to 2, so the end message carries 3.
    EXPECT_EQ(scripts[3], "window.__TALLYHOP__.runCallbackPair([9, {\"end\":true,\"index\":3}])");
}

TEST(PendingChannelData, IdsCountUpFromZero) {
    PendingChannelData pending;
    EXPECT_EQ(pending.park(JsonText{"1"}), 0u);
    EXPECT_EQ(pending.park(ipc::Bytes{1}), 1u);
    // Bodies can be taken in any order: id 0 is still parked here.
    EXPECT_TRUE(pending.take(1));
    EXPECT_FALSE(pending.take(1));
}

// Copies of one channel send from several threads at once, some bodies inline and some parked:
// every index is used exactly once, parked bodies get distinct data ids, and the end message comes
// once, after every message, when the last copy goes.
TEST(ChannelConcurrency, CopiesSendFromManyThreads) {
    // The table, mutex and script list are declared outside the block because the threads still
    // use them after it closes.
    PendingChannelData pending;
    std::mutex mutex;
    std::vector<std::string> scripts;
    constexpr int thread_count = 4;
    constexpr int sends_per_thread = 200;
    std::vector<std::thread> threads;
    {
        // The original handle ends with this block, leaving only the threads' copies; if it lived
        // on, the end message would be missing after the joins.
        Channel channel(
            5,
            [&](std::string script) {
                std::lock_guard lock(mutex);
                scripts.push_back(std::move(script));
            },
            pending);
        for (int t = 0; t < thread_count; ++t) {
            threads.emplace_back([copy = channel] {
                for (int i = 0; i < sends_per_thread; ++i) {
                    // This holds for i = 0, 10, ... 190, so each thread parks 20 bodies and sends
                    // 180 inline.
                    if (i % 10 == 0) {
                        copy.send_json_text(json_of_size(Channel::max_inline_json + 1));
                    } else {
                        copy.send(nlohmann::json(i));
                    }
                }
            });
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }

    constexpr int total = thread_count * sends_per_thread;
    // 4 * 200 = 800 messages plus one end message.
    ASSERT_EQ(scripts.size(), static_cast<std::size_t>(total + 1));
    EXPECT_NE(scripts.back().find("\"end\":true,\"index\":" + std::to_string(total)),
              std::string::npos)
        << scripts.back();
    // Matches the key both quoted, as in index":1, and bare, as in index: 1.
    const std::regex index_pattern("index\"?: ?([0-9]+)");
    std::set<int> indices;
    for (std::size_t i = 0; i + 1 < scripts.size(); ++i) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(scripts[i], found, index_pattern)) << scripts[i];
        EXPECT_TRUE(indices.insert(std::stoi(found[1])).second) << scripts[i];
    }
    EXPECT_EQ(indices.size(), static_cast<std::size_t>(total));
    // 800 distinct indices from 0 up with 799 as the largest leave no gap.
    EXPECT_EQ(*indices.rbegin(), total - 1);
    // Parked bodies: one per tenth send, under ids 0, 1, 2, ...
    const std::uint32_t parked = total / 10;
    EXPECT_EQ(pending.size(), parked);
    for (std::uint32_t id = 0; id < parked; ++id) {
        EXPECT_TRUE(pending.take(id)) << id;
    }
}

// Parking and taking from several threads: ids are never handed out twice and each body is taken
// once.
TEST(PendingChannelDataConcurrency, ParkAndTakeFromManyThreads) {
    PendingChannelData pending;
    constexpr int thread_count = 4;
    constexpr int parks_per_thread = 500;
    std::mutex mutex;
    std::set<std::uint32_t> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < parks_per_thread; ++i) {
                // Since i stays below 500, t * 1000 + i differs for every park (thread 2 at i = 7
                // writes 2007), so a body returned under the wrong id shows up.
                const std::uint32_t id = pending.park(JsonText{std::to_string(t * 1000 + i)});
                auto body = pending.take(id);
                const bool own =
                    body && std::get<JsonText>(*body).text == std::to_string(t * 1000 + i);
                // Locking only after park and take lets those calls overlap between threads; the
                // mutex guards just the set.
                std::lock_guard lock(mutex);
                EXPECT_TRUE(own) << id;
                EXPECT_TRUE(ids.insert(id).second) << id;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // All 2000 ids differ although each was taken at once, so a freed id is not reused.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(thread_count * parks_per_thread));
    EXPECT_EQ(pending.size(), 0u);
}

}  // namespace
}  // namespace tallyhop::bridge
