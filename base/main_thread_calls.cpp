/*
 * Passes a task to another thread and blocks until it has run or has been given up. Each call has
 * a small state of its own, shared by the caller, the posted closure and close(). It moves from
 * waiting either to running and then done, or to abandoned.
 */
#include "base/main_thread_calls.h"

#include <algorithm>

namespace tallyhop {

struct MainThreadCalls::Call {
    enum class State { waiting, running, done, abandoned };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::waiting;
};

MainThreadCalls::MainThreadCalls(Post post) : m_post(std::move(post)) {}

bool MainThreadCalls::run_and_wait(const std::function<void()>& task) {
    auto call = std::make_shared<Call>();
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return false;
        }
        m_waiting.push_back(call);
    }
    // The task is only run while this caller waits, so it may refer to the caller's locals.
    m_post([call, &task] {
        {
            std::lock_guard lock(call->mutex);
            // A closure left over after close() stops here, before it touches `task`, whose caller
            // may be gone by then.
            if (call->state != Call::State::waiting) {
                return;
            }
            call->state = Call::State::running;
        }
        task();
        std::lock_guard lock(call->mutex);
        call->state = Call::State::done;
        call->changed.notify_all();
    });
    bool ran = false;
    {
        std::unique_lock lock(call->mutex);
        call->changed.wait(lock, [&] {
            return call->state == Call::State::done || call->state == Call::State::abandoned;
        });
        ran = call->state == Call::State::done;
    }
    // close() holds this lock while it takes a call's own, so the call's lock has to be released
    // before this line.
    std::lock_guard lock(m_mutex);
    std::erase(m_waiting, call);
    return ran;
}

void MainThreadCalls::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (const auto& call : m_waiting) {
        std::lock_guard call_lock(call->mutex);
        if (call->state == Call::State::waiting) {
            call->state = Call::State::abandoned;
            call->changed.notify_all();
        }
    }
}

}  // namespace tallyhop
