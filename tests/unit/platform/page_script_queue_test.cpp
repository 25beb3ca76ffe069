// A web view's waiting scripts: when a flush is posted, when the main thread evaluates at once,
// the order, and how scripts are joined into evaluations.
#include "platform/page_script_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tallyhop::platform {
namespace {

using Next = PageScriptQueue::Next;

// The line break before the closing brace ends a trailing // comment, as in "b() // note"; without
// it the brace and the catch would be commented out. The try keeps an exception in one script from
// stopping those joined after it.
std::string wrapped(const std::string& script) {
    return "try{" + script + "\n}catch(e){}\n";
}

// The numbers of the scripts "s(thread,number)" in `evaluations`, in the order they appear, for
// one thread.
std::vector<int> numbers_of(const std::vector<std::string>& evaluations, int thread) {
    std::vector<int> numbers;
    const std::string prefix = "s(" + std::to_string(thread) + ",";
    for (const std::string& evaluation : evaluations) {
        // The prefix includes the comma, so thread 1 does not match the scripts of a thread 10.
        // stoi stops at the closing parenthesis, and searching on from at + 1 finds the next
        // script in the same evaluation.
        for (std::size_t at = evaluation.find(prefix); at != std::string::npos;
             at = evaluation.find(prefix, at + 1)) {
            numbers.push_back(std::stoi(evaluation.substr(at + prefix.size())));
        }
    }
    return numbers;
}

TEST(PageScriptQueue, JoinsScriptsEachInItsOwnTryWithinTheLimit) {
    const std::string big(PageScriptQueue::join_limit, 'x');
    const std::string half(PageScriptQueue::join_limit / 2, 'y');
    struct Case {
        const char* name;
        std::vector<std::string> scripts;
        std::vector<std::string> evaluations;
    };
    // Wrapping happens only when an evaluation holds more than one script. That is why big and the
    // "c()" after it both stay bare, while the second half is wrapped once "c()" joins it.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"a lone script stays as it is", {"a()"}, {"a()"}},
        {"scripts are joined in order",
         {"a()", "b() // note", "c()"},
         {wrapped("a()") + wrapped("b() // note") + wrapped("c()")}},
        {"a script over the limit goes alone, unwrapped",
         {"a()", "b()", big, "c()"},
         {wrapped("a()") + wrapped("b()"), big, "c()"}},
        {"a new evaluation starts where the limit is reached",
         {half, half, "c()"},
         {half, wrapped(half) + wrapped("c()")}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PageScriptQueue::join(test.scripts), test.evaluations) << test.name;
    }
}

TEST(PageScriptQueue, ScriptsFromOtherThreadsPostOneFlushPerBatch) {
    // A default-constructed id belongs to no running thread, so add never answers evaluate_now
    // here.
    PageScriptQueue queue(std::thread::id{});  // every caller is another thread
    EXPECT_EQ(queue.add("a()"), Next::post_flush);
    EXPECT_EQ(queue.add("b()"), Next::wait);
    EXPECT_EQ(queue.add("c()"), Next::wait);
    EXPECT_EQ(queue.take_posted(),
              (std::vector<std::string>{wrapped("a()") + wrapped("b()") + wrapped("c()")}));
    // Taking the batch ended the posted flush, so the queue is empty and the next add has to ask
    // for a new one.
    EXPECT_TRUE(queue.take_posted().empty());
    EXPECT_EQ(queue.add("d()"), Next::post_flush);
    EXPECT_EQ(queue.take_posted(), (std::vector<std::string>{"d()"}));
}

TEST(PageScriptQueue, AScriptOnTheMainThreadIsEvaluatedAtOnceAfterTheOnesBeforeIt) {
    // Without an argument the queue treats the thread that constructs it, here the test's own, as
    // the main thread.
    PageScriptQueue queue;
    EXPECT_EQ(queue.add("first()"), Next::evaluate_now);
    EXPECT_EQ(queue.take_all(), (std::vector<std::string>{"first()"}));

    // Joining at once guarantees that "answer()" is queued before "event()", which the expected
    // order below relies on.
    std::thread([&] { EXPECT_EQ(queue.add("answer()"), Next::post_flush); }).join();
    EXPECT_EQ(queue.add("event()"), Next::evaluate_now);
    EXPECT_EQ(queue.take_all(),
              (std::vector<std::string>{wrapped("answer()") + wrapped("event()")}));

    // The flush posted before is still to come: a script from another thread waits for it
    // instead of posting another one.
    std::thread([&] { EXPECT_EQ(queue.add("later()"), Next::wait); }).join();
    EXPECT_EQ(queue.take_posted(), (std::vector<std::string>{"later()"}));
}

// Workers add scripts while this thread plays the main loop and takes a batch for each flush they
// were told to post. It shows that add and take_posted agree under contention: a script that gets
// the answer wait must be picked up by a flush already on its way.
TEST(PageScriptQueue, NoScriptIsLeftWithoutAFlushAndEachThreadKeepsItsOrder) {
    constexpr int threads = 4;
    constexpr int per_thread = 2000;
    PageScriptQueue queue;
    std::atomic<int> posted{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&, thread] {
            for (int number = 0; number < per_thread; ++number) {
                auto script = "s(" + std::to_string(thread) + "," + std::to_string(number) + ")";
                if (queue.add(std::move(script)) == Next::post_flush) {
                    // The count goes up after add has returned, so a flush is run only when the
                    // script that asked for it is already queued.
                    posted.fetch_add(1);
                }
            }
            finished.fetch_add(1);
        });
    }
    // The main loop: runs each posted flush once, while the workers add.
    std::vector<std::string> evaluations;
    // A plain int is enough because only this thread reads or writes it; posted is loaded again on
    // each pass and may grow meanwhile.
    int flushed = 0;
    auto run_posted_flushes = [&] {
        for (; flushed < posted.load(); ++flushed) {
            for (auto& evaluation : queue.take_posted()) {
                evaluations.push_back(std::move(evaluation));
            }
        }
    };
    while (finished.load() < threads) {
        run_posted_flushes();
    }
    for (auto& worker : workers) {
        worker.join();
    }
    // The last flushes may have been posted after the loop's final pass, so they are run once more
    // when no worker can add anything.
    run_posted_flushes();

    // Anything still queued here would be a script that no posted flush covered.
    EXPECT_TRUE(queue.take_all().empty());
    std::vector<int> expected(per_thread);
    for (int number = 0; number < per_thread; ++number) {
        expected[static_cast<std::size_t>(number)] = number;
    }
    // Comparing with the full run 0 to 1999 catches a lost, repeated or reordered script within a
    // thread. The order between threads is left open.
    for (int thread = 0; thread < threads; ++thread) {
        EXPECT_EQ(numbers_of(evaluations, thread), expected) << "thread " << thread;
    }
}

}  // namespace
}  // namespace tallyhop::platform
