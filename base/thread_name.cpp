/*
 * Wraps the platform's thread calls. run_on_thread_with_stack passes a ThreadStart to thread_main,
 * which names the new thread from inside, as macOS can name only the calling thread, and then runs
 * the body.
 */
#include "base/thread_name.h"

#include <pthread.h>
#include <unistd.h>

#include <cstring>

namespace tallyhop {
namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

void* thread_main(void* argument) {
    auto* start = static_cast<ThreadStart*>(argument);
    set_current_thread_name(start->name);
    start->body();
    return nullptr;
}

}  // namespace

void set_current_thread_name(std::string_view name) {
    // Linux allows 16 bytes with the terminating zero and refuses a longer name outright instead
    // of cutting it.
    std::string cut(name.substr(0, 15));
#if defined(__APPLE__)
    pthread_setname_np(cut.c_str());
#else
    pthread_setname_np(pthread_self(), cut.c_str());
#endif
}

std::string current_thread_name() {
    char buffer[64] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0) {
        return {};
    }
    return buffer;
}

bool is_process_main_thread() {
#if defined(__APPLE__)
    return pthread_main_np() != 0;
#else
    // On Linux the first thread's id equals the process id.
    return ::gettid() == ::getpid();
#endif
}

Result<void> run_on_thread_with_stack(std::string_view name, std::size_t stack_size,
                                      std::function<void()> body) {
    pthread_attr_t attributes;
    if (int rc = pthread_attr_init(&attributes); rc != 0) {
        return make_error(std::strerror(rc));
    }
    // Lives on this stack frame while the new thread uses it; the join below keeps it valid.
    ThreadStart start{std::string(name), std::move(body)};
    pthread_t thread;
    int rc = pthread_attr_setstacksize(&attributes, stack_size);
    if (rc == 0) {
        rc = pthread_create(&thread, &attributes, thread_main, &start);
    }
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        // pthread functions return their error code and do not set errno.
        return make_error(std::strerror(rc));
    }
    pthread_join(thread, nullptr);
    return {};
}

}  // namespace tallyhop
