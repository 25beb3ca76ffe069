/*
 * Checks that posted tasks run on a runner's own threads, that shutdown finishes the queue, and
 * that later posts are refused. Tasks report back through a promise or through shared state that
 * outlives the runner.
 */
#include "base/task_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>

namespace tallyhop {
namespace {

TEST(TaskRunner, RunsTasksOnWorkersNotOnTheCaller) {
    TaskRunner runner(2);
    EXPECT_EQ(runner.worker_count(), 2u);
    EXPECT_FALSE(runner.is_worker_thread());
    EXPECT_FALSE(TaskRunner::on_any_worker());

    // Waiting on the future keeps these locals alive until the task, which holds references to
    // them, has set the value.
    std::promise<std::pair<bool, std::thread::id>> seen;
    ASSERT_TRUE(runner.post([&] {
        seen.set_value(
            {runner.is_worker_thread() && TaskRunner::on_any_worker(), std::this_thread::get_id()});
    }));
    auto [on_worker, id] = seen.get_future().get();
    EXPECT_TRUE(on_worker);
    EXPECT_NE(id, std::this_thread::get_id());
}

TEST(TaskRunner, WorkersOfOneRunnerAreNotWorkersOfAnother) {
    TaskRunner a(2);
    TaskRunner b(2);
    std::promise<bool> seen;
    ASSERT_TRUE(a.post([&] { seen.set_value(b.is_worker_thread()); }));
    EXPECT_FALSE(seen.get_future().get());
}

TEST(TaskRunner, CompletesManyTasksAndDrainsOnShutdown) {
    // Declared before the runner's scope, because queued tasks use all three by reference until
    // the destructor has joined the workers. The set needs the mutex, while the counter is atomic.
    std::atomic<int> done{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    {
        TaskRunner runner;
        EXPECT_GE(runner.worker_count(), 2u);
        for (int i = 0; i < 10000; ++i) {
            ASSERT_TRUE(runner.post([&] {
                {
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                }
                done.fetch_add(1);
            }));
        }
    }  // destruction finishes the queue and joins
    EXPECT_EQ(done.load(), 10000);
    // The destructor drains the queue on the workers and does not run leftover tasks on the
    // calling thread.
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(TaskRunner, DropsTasksPostedAfterShutdown) {
    TaskRunner runner(2);
    runner.shutdown();
    bool ran = false;
    // The false result is how a caller learns that the task was dropped.
    EXPECT_FALSE(runner.post([&] { ran = true; }));
    runner.shutdown();  // a second shutdown is harmless
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tallyhop
