// The life cycle of the "ipc" scheme's tasks, kept apart from WebKit so that it is tested here:
// WebKit starts a task and may stop it at any time (the page went away); the core answers each
// task once, from any thread. WebKit's rules are that a task is answered at most once, never
// after it was stopped, and only on the main thread. The table keeps all three: the first answer
// wins, it travels to the main thread, and is handed over only if the task is still live there.
// The .mm instantiates it with id<WKURLSchemeTask> and only translates. The table lets go of a
// task on the main thread as soon as it is answered or stopped.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/platform.h"

namespace tallyhop::platform::macos {

template <typename Task>
class SchemeTaskTable {
public:
    using Key = const void*;
    // Queues a function on the main thread; never runs it in place.
    using PostToMain = std::function<void(std::function<void()>)>;
    // Hands the answer to the task; called on the main thread, once, for a live task only.
    using Deliver = std::function<void(Task& task, const SchemeResponse& response)>;

    SchemeTaskTable(PostToMain post_to_main, Deliver deliver)
        : m_state(std::make_shared<State>(std::move(post_to_main), std::move(deliver))) {}

    // Main thread: WebKit started `task` (`key` is its identity). The responder may be called
    // from any thread, and after this table is gone; only its first call counts.
    SchemeResponder start(Key key, Task task) {
        auto entry = std::make_shared<Entry>(std::move(task));
        m_state->live[key] = entry;
        std::weak_ptr<State> state = m_state;
        return [state, key, entry](SchemeResponse response) {
            if (entry->answered.exchange(true)) {
                return;
            }
            auto alive = state.lock();
            if (!alive) {
                return;
            }
            alive->post_to_main([state, key, entry, response = std::move(response)] {
                if (auto on_main = state.lock()) {
                    on_main->finish(key, *entry, response);
                }
            });
        };
    }

    // Main thread: WebKit stopped the task; nothing reaches it afterwards.
    void stop(Key key) {
        auto found = m_state->live.find(key);
        if (found != m_state->live.end()) {
            found->second->live = false;
            found->second->task = Task{};
            m_state->live.erase(found);
        }
    }

    // Main thread: the tasks started and neither answered nor stopped.
    std::size_t live_count() const { return m_state->live.size(); }

private:
    struct Entry {
        explicit Entry(Task t) : task(std::move(t)) {}
        Task task;
        bool live = true;  // main thread only
        std::atomic<bool> answered{false};
    };

    struct State {
        State(PostToMain post, Deliver give)
            : post_to_main(std::move(post)), deliver(std::move(give)) {}

        // A key can be reused by a newer task once the old one is gone: only the entry itself
        // leaves the table.
        void finish(Key key, Entry& entry, const SchemeResponse& response) {
            if (!entry.live) {
                return;
            }
            entry.live = false;
            if (auto found = live.find(key); found != live.end() && found->second.get() == &entry) {
                live.erase(found);
            }
            // The entry may outlive this on another thread (in a responder); the task does not.
            Task task = std::move(entry.task);
            entry.task = Task{};
            deliver(task, response);
        }

        PostToMain post_to_main;
        Deliver deliver;
        std::unordered_map<Key, std::shared_ptr<Entry>> live;  // main thread only
    };

    std::shared_ptr<State> m_state;
};

}  // namespace tallyhop::platform::macos
