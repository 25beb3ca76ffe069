/*
 * Checks the table that links a running scheme task to the responder its handler answers through.
 * Calling start with a key gives a responder; an answer is posted to the main thread as a queued
 * function, and delivery happens when that function runs. A stop may come at any point between, so
 * being posted does not yet mean being delivered. The fixture replaces the main thread with a
 * queue that moves only when run_main is called, which lets a test place a stop at an exact point.
 */
#include "platform/macos/scheme_task_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace tallyhop::platform::macos {
namespace {

// A stand-in for id<WKURLSchemeTask>: which task, as WebKit would see it.
struct FakeTask {
    int id = 0;
};

// The main thread as a queue the test drains; delivery records whether it ran from the queue.
class SchemeTaskTableTest : public ::testing::Test {
protected:
    // Both callbacks use members declared further down. That works because they run only after a
    // test has called a responder, when the whole fixture exists.
    SchemeTaskTable<FakeTask> table{
        [this](std::function<void()> task) { queued.push_back(std::move(task)); },
        [this](FakeTask& task, const SchemeResponse& response) {
            delivered.push_back({task.id, response.body, running_main});
        }};

    void run_main() {
        running_main = true;
        while (!queued.empty()) {
            // The task is moved out and removed before it runs, so one that queues more work
            // cannot disturb the entry being run, and the loop picks up the new work.
            auto task = std::move(queued.front());
            queued.pop_front();
            task();
        }
        running_main = false;
    }

    struct Delivery {
        int task;
        std::string body;
        bool on_main;
    };
    std::deque<std::function<void()>> queued;
    std::vector<Delivery> delivered;
    bool running_main = false;
    // Only the addresses matter: they serve as the table's keys, and the values are never read.
    int keys[3] = {};
};

SchemeResponse body(std::string text) {
    return SchemeResponse{200, {}, std::move(text)};
}

TEST_F(SchemeTaskTableTest, AnAnswerReachesItsTaskOnceAndOnTheMainThreadOnly) {
    auto respond = table.start(&keys[0], FakeTask{1});
    respond(body("first"));
    respond(body("second"));
    EXPECT_TRUE(delivered.empty());  // never in place, even when answered on the main thread
    run_main();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].task, 1);
    EXPECT_EQ(delivered[0].body, "first");
    EXPECT_TRUE(delivered[0].on_main);
    EXPECT_EQ(table.live_count(), 0u);
}

// Here "late" is answered before its stop, so the table has to look again at delivery and not only
// when the answer comes in.
TEST_F(SchemeTaskTableTest, AStoppedTaskIsNeverAnswered) {
    // Stopped before the answer, and stopped while the answer is on its way to the main thread.
    auto early = table.start(&keys[0], FakeTask{1});
    auto late = table.start(&keys[1], FakeTask{2});
    table.stop(&keys[0]);
    early(body("early"));
    late(body("late"));
    table.stop(&keys[1]);
    run_main();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(table.live_count(), 0u);
}

// An address can be used again once its task is gone. The responder therefore belongs to one
// start, not to the key: the old one must stay silent even though its key is live again.
TEST_F(SchemeTaskTableTest, AReusedKeyGetsOnlyItsOwnAnswer) {
    auto old_task = table.start(&keys[0], FakeTask{1});
    table.stop(&keys[0]);
    auto new_task = table.start(&keys[0], FakeTask{2});
    old_task(body("for the old task"));
    new_task(body("for the new task"));
    run_main();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].task, 2);
    EXPECT_EQ(delivered[0].body, "for the new task");
}

TEST_F(SchemeTaskTableTest, AnswersFromWorkerThreadsCountOnceEach) {
    auto respond = table.start(&keys[0], FakeTask{1});
    std::vector<std::thread> workers;
    // Any of the eight may win, so the test checks the number of deliveries but not the text.
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([respond, i] { respond(body("worker " + std::to_string(i))); });
    }
    // Joining first means that every answer has been given before the queue is drained on this
    // thread.
    for (auto& worker : workers) {
        worker.join();
    }
    run_main();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].on_main);
}

// The responder must notice that its table is gone before it uses the post callback, so the count
// stays 0.
TEST(SchemeTaskTable, AResponderOutlivingItsTableDoesNothing) {
    int posted = 0;
    SchemeResponder respond;
    {
        SchemeTaskTable<FakeTask> table([&posted](std::function<void()>) { ++posted; },
                                        [](FakeTask&, const SchemeResponse&) { FAIL(); });
        int key = 0;
        respond = table.start(&key, FakeTask{1});
    }
    respond(body("too late"));
    EXPECT_EQ(posted, 0);
}

}  // namespace
}  // namespace tallyhop::platform::macos
