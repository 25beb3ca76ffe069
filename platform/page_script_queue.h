// The scripts waiting for one web view's page: answers, events and channel messages, handed in
// from any thread and evaluated on the main thread in the order they came. Scripts that reach
// the main loop in the same turn go to the page as one evaluation, since each evaluation is a
// round trip to the web process; a script handed in on the main thread is evaluated at once, with
// everything before it, rather than posted to the loop again. Both backends drive their web
// views' evaluators with it and only post the flush and run the scripts.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tallyhop::platform {

class PageScriptQueue {
public:
    // What the caller of add() does next.
    enum class Next {
        evaluate_now,  // on the main thread: evaluate take_all() at once
        post_flush,    // the first script of a new batch: post one flush to the main loop
        wait,          // a flush is posted already and takes this script too
    };

    // Scripts are joined while the joined text stays within this many bytes. A longer script is
    // evaluated alone and as it is: copying it into a joined text would cost more than the
    // separate evaluation saves.
    static constexpr std::size_t join_limit = std::size_t{1} << 20;

    // `main_thread` is the thread of the web view and its loop; the web view is created there.
    explicit PageScriptQueue(std::thread::id main_thread = std::this_thread::get_id())
        : m_main_thread(main_thread) {}

    // Any thread.
    Next add(std::string script);

    // Main thread. The scripts waiting, in order, as few evaluations as the limit allows. The
    // posted flush takes them with take_posted(), which also ends the batch, so that the next
    // script from another thread posts a new flush.
    std::vector<std::string> take_all();
    std::vector<std::string> take_posted();

    // Scripts as few evaluations: consecutive ones joined, each in its own try so that a page
    // exception in one (a callback that throws) does not stop the ones after it. A lone script
    // is left as it is.
    static std::vector<std::string> join(std::vector<std::string> scripts);

private:
    std::thread::id m_main_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_waiting;
    bool m_flush_posted = false;
};

}  // namespace tallyhop::platform
