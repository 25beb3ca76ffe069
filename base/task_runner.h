// A fixed pool of worker threads that runs posted tasks; page-service commands run here so that
// they never block the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tallyhop {

class TaskRunner {
public:
    // Zero picks the hardware concurrency, at least two workers.
    explicit TaskRunner(std::size_t workers = 0);
    ~TaskRunner();  // shuts down: runs the tasks already queued, then joins

    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Queues a task; returns false (and drops it) once shutdown has begun.
    bool post(std::function<void()> task);

    // Stops taking tasks, finishes the queued ones and joins the workers. Idempotent; must not
    // be called from one of this runner's own workers.
    void shutdown();

    bool is_worker_thread() const;
    std::size_t worker_count() const { return m_workers.size(); }

    // True on a worker of any TaskRunner.
    static bool on_any_worker();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace tallyhop
