/*
 * Runs bodies on threads with a chosen name and stack size, and fills buffers with system
 * randomness. The thread helper returns once the body has finished, or with an error when no
 * thread could be started.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "base/entropy.h"
#include "base/thread_name.h"

namespace tallyhop {
namespace {

TEST(ThreadWithStack, RunsTheBodyOnANamedThreadAndWaits) {
    std::string name;
    std::thread::id id;
    bool deep_ok = false;
    // The body writes to locals by reference, and they can be read afterwards without a lock
    // because the call waits for the thread to end.
    auto ran = run_on_thread_with_stack("config-context", 8 * 1024 * 1024, [&] {
        name = current_thread_name();
        id = std::this_thread::get_id();
        // Touch most of the stack: this would overflow a small default stack on some systems.
        std::array<char, 6 * 1024 * 1024> big;
        // Writes to all 6 MiB of the array, which leaves 2 MiB of the requested 8 for everything
        // else on the stack.
        big.fill(1);
        deep_ok = big[big.size() - 1] == 1;
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(name, "config-context");
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(deep_ok);
}

TEST(ThreadWithStack, ReportsTheSystemErrorWhenTheThreadCannotStart) {
    bool ran = false;
    auto result = run_on_thread_with_stack("tiny", 1, [&] { ran = true; });  // below the minimum
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_FALSE(ran);
}

TEST(ThreadName, CutsLongNamesToTheSystemLimit) {
    auto ran = run_on_thread_with_stack("a-very-long-thread-name", 1 << 20, [] {
        // The name kept has 15 characters: Linux allows 16 bytes including the ending NUL.
        EXPECT_EQ(current_thread_name(), "a-very-long-thr");
    });
    ASSERT_TRUE(ran);
}

TEST(Entropy, FillsBuffersLargerThanOneRequest) {
    std::array<std::uint8_t, 1000> bytes{};
    ASSERT_TRUE(fill_entropy(bytes));
    std::set<std::uint8_t> distinct(bytes.begin(), bytes.end());
    // 1000 random bytes give about 250 distinct values, so 100 leaves ample room against chance.
    EXPECT_GT(distinct.size(), 100u);  // all-zero or short fills would show here

    auto key = entropy_bytes<16>();
    ASSERT_TRUE(key);
    auto other = entropy_bytes<16>();
    ASSERT_TRUE(other);
    EXPECT_NE(*key, *other);
}

}  // namespace
}  // namespace tallyhop
