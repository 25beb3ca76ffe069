// What a command's trip to a worker thread and back costs on its own: the caller posts a task to
// the shell's task runner and waits until the task has answered, as a page call waits for its
// command. Two thread wake-ups per call; a sequential page call cannot be cheaper than this.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "base/task_runner.h"

namespace {

using namespace tallyhop;

struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool answered = false;
};

void BM_WorkerRoundTrip(benchmark::State& state) {
    TaskRunner runner(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Answer answer;
        runner.post([&answer] {
            std::lock_guard lock(answer.mutex);
            answer.answered = true;
            answer.ready.notify_one();
        });
        std::unique_lock lock(answer.mutex);
        answer.ready.wait(lock, [&answer] { return answer.answered; });
    }
}
BENCHMARK(BM_WorkerRoundTrip)->Arg(2)->Arg(4)->UseRealTime();

}  // namespace
