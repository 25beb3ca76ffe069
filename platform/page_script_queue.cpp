// One web view's waiting scripts: the batch a posted flush takes, and the joined evaluations.
#include "platform/page_script_queue.h"

#include <string_view>
#include <utility>

namespace tallyhop::platform {
namespace {

// Each joined script runs in its own try. The scripts are the shell's own, whole statements (a
// page's data reaches them only as JSON text), so one cannot break the next one's syntax; the
// line break keeps a script that ends in a line comment from taking the closing brace with it.
// A caught exception is dropped, as an evaluation's own uncaught exception is.
constexpr std::string_view try_open = "try{";
constexpr std::string_view try_close = "\n}catch(e){}\n";

std::size_t wrapped_size(const std::string& script) {
    return try_open.size() + script.size() + try_close.size();
}

}  // namespace

PageScriptQueue::Next PageScriptQueue::add(std::string script) {
    const bool on_main_thread = std::this_thread::get_id() == m_main_thread;
    std::lock_guard lock(m_mutex);
    m_waiting.push_back(std::move(script));
    if (on_main_thread) {
        return Next::evaluate_now;
    }
    if (m_flush_posted) {
        return Next::wait;
    }
    m_flush_posted = true;
    return Next::post_flush;
}

std::vector<std::string> PageScriptQueue::take_all() {
    std::vector<std::string> scripts;
    {
        std::lock_guard lock(m_mutex);
        scripts.swap(m_waiting);
    }
    return join(std::move(scripts));
}

std::vector<std::string> PageScriptQueue::take_posted() {
    std::vector<std::string> scripts;
    {
        std::lock_guard lock(m_mutex);
        m_flush_posted = false;
        scripts.swap(m_waiting);
    }
    return join(std::move(scripts));
}

std::vector<std::string> PageScriptQueue::join(std::vector<std::string> scripts) {
    std::vector<std::string> evaluations;
    std::size_t next = 0;
    while (next < scripts.size()) {
        // The run from `next` whose wrapped scripts fit in one joined text.
        std::size_t end = next;
        std::size_t joined_size = 0;
        while (end < scripts.size() && joined_size + wrapped_size(scripts[end]) <= join_limit) {
            joined_size += wrapped_size(scripts[end]);
            ++end;
        }
        if (end - next <= 1) {
            evaluations.push_back(std::move(scripts[next]));
            ++next;
            continue;
        }
        std::string joined;
        joined.reserve(joined_size);
        for (; next < end; ++next) {
            joined += try_open;
            joined += scripts[next];
            joined += try_close;
        }
        evaluations.push_back(std::move(joined));
    }
    return evaluations;
}

}  // namespace tallyhop::platform
