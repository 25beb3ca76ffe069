/*
 * Worker threads share one queue, guarded with the stop flag by m_mutex. post appends a task and
 * wakes a worker; work takes tasks from the front until shutdown has set the flag and the queue is
 * empty.
 */
#include "base/task_runner.h"

#include <algorithm>
#include <cassert>

#include "base/thread_name.h"

namespace tallyhop {
namespace {

thread_local const TaskRunner* t_current_runner = nullptr;

}  // namespace

TaskRunner::TaskRunner(std::size_t workers) {
    if (workers == 0) {
        // hardware_concurrency may return 0 when the count is unknown; the lower bound covers that
        // too.
        workers = std::max<std::size_t>(2, std::thread::hardware_concurrency());
    }
    m_workers.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        m_workers.emplace_back([this] { work(); });
    }
}

TaskRunner::~TaskRunner() {
    shutdown();
}

bool TaskRunner::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return false;
        }
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void TaskRunner::shutdown() {
    assert(!is_worker_thread() && "a worker cannot join its own pool");
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a worker cannot miss the change between testing its condition and
        // going to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_workers) {
        // Already joined threads are skipped, which makes a repeated call harmless.
        if (worker.joinable()) {
            worker.join();
        }
    }
}

bool TaskRunner::is_worker_thread() const {
    return t_current_runner == this;
}

bool TaskRunner::on_any_worker() {
    return t_current_runner != nullptr;
}

void TaskRunner::work() {
    t_current_runner = this;
    set_current_thread_name("tallyhop-worker");
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) {
                return;  // stopping and drained
            }
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs with the lock released, so that a task can post more tasks and other workers can
        // take theirs.
        task();
    }
}

}  // namespace tallyhop
