/*
 * Checks that copies of one OnceFunction share a single run: whichever copy is called first runs
 * the held function, and later calls through the others do nothing.
 */
#include "base/once_function.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tallyhop {
namespace {

TEST(OnceFunction, OnlyTheFirstCallOfAnyCopyRuns) {
    std::vector<int> seen;
    OnceFunction<int> function = [&seen](int value) { seen.push_back(value); };
    OnceFunction<int> copy = function;
    EXPECT_FALSE(copy.called());
    copy(1);
    // The run made through copy spends the original too, so only 1 is recorded.
    function(2);
    copy(3);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_TRUE(function.called());
}

TEST(OnceFunction, RunsOnceWhenManyThreadsCallAtOnce) {
    std::atomic<int> runs{0};
    OnceFunction<int> function = [&runs](int) { runs.fetch_add(1); };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // Each thread calls a copy of its own, so the threads meet only in the state the copies
        // share.
        threads.emplace_back([copy = function, i]() mutable { copy(i); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(runs.load(), 1);
}

TEST(OnceFunction, TakesMoveOnlyFunctionsAndArgumentsAndMayMoveWhatItHolds) {
    auto held = std::make_unique<int>(7);
    std::unique_ptr<int> taken;
    OnceFunction<std::unique_ptr<int>> function = [held = std::move(held),
                                                   &taken](std::unique_ptr<int> given) mutable {
        *given += *held;
        taken = std::move(given);
        // Emptying the capture is harmless because no second run will read it; 5 + 7 = 12 has
        // already been handed over.
        held.reset();
    };
    function(std::make_unique<int>(5));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 12);
}

TEST(OnceFunction, AnEmptyOneDoesNothing) {
    OnceFunction<int> empty;
    EXPECT_FALSE(empty);
    // Unlike an empty std::function, this must not throw, and it does not count as a call.
    empty(1);
    EXPECT_FALSE(empty.called());
}

}  // namespace
}  // namespace tallyhop
