// Running a task on the main thread from another thread and waiting for it, while the main
// thread's event loop runs. Once the loop has ended no posted task runs any more, so waiting would
// never end: close() releases every waiting caller, and later calls return at once.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tallyhop {

class MainThreadCalls {
public:
    // Hands a task to the main thread's loop.
    using Post = std::function<void(std::function<void()>)>;

    explicit MainThreadCalls(Post post);

    // Posts `task` and waits until it has run; true when it ran. False without running it when
    // the calls were closed before it started. Not for the main thread itself (it would wait for
    // its own loop).
    bool run_and_wait(const std::function<void()>& task);

    // The loop has ended: every call waiting for a task that has not started returns false, and
    // so does every later call. Call it on the main thread, after the loop stopped.
    void close();

private:
    struct Call;

    Post m_post;
    std::mutex m_mutex;
    bool m_closed = false;
    std::vector<std::shared_ptr<Call>> m_waiting;
};

}  // namespace tallyhop
