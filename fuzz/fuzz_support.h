// What every fuzz target shares: running an input the way the shell meets page input, and making
// deep and large inputs out of short ones.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/thread_name.h"

namespace tallyhop::fuzz {

// Page input reaches the shell on the main thread (the web view's handlers) and on the task
// runner's workers (commands); both have the system's default stack of 8 MiB.
inline constexpr std::size_t shell_thread_stack = 8 * 1024 * 1024;

// One thread with the shell's stack size that runs each input in turn: creating a thread per
// input would cost more than most inputs do under the sanitizers.
class ShellStackThread {
public:
    ShellStackThread() {
        std::thread([this] {
            if (!run_on_thread_with_stack("fuzz-input", shell_thread_stack, [this] { serve(); })) {
                std::abort();
            }
        }).detach();
    }

    void run(std::function<void()> body) {
        std::unique_lock lock(mutex_);
        body_ = std::move(body);
        changed_.notify_all();
        changed_.wait(lock, [this] { return !body_; });
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return static_cast<bool>(body_); });
            body_();
            body_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> body_;
};

// Runs `body` on a thread with the shell's stack size, so that a recursion the page controls
// overflows here as it would in the shell.
inline void on_shell_stack(std::function<void()> body) {
    static auto* thread = new ShellStackThread;  // lives until the process ends
    thread->run(std::move(body));
}

// The largest input `expand` makes: deep enough for any nesting limit many times over, small
// enough that a run stays fast under the sanitizers. (The size limits themselves, 16 and 64 MiB,
// are checked before any parsing and have unit tests.)
inline constexpr std::size_t max_expanded = 1024 * 1024;

// Long runs (scripts/fuzz-at-scale) and the short ones of scripts/test lower the bound with
// TALLYHOP_FUZZ_MAX_EXPANDED (bytes, at most max_expanded): every execution then stays cheap
// while inputs still nest far past every limit.
inline std::size_t expansion_limit() {
    static const std::size_t limit = [] {
        const char* text = std::getenv("TALLYHOP_FUZZ_MAX_EXPANDED");
        if (text == nullptr) {
            return max_expanded;
        }
        char* end = nullptr;
        unsigned long long value = std::strtoull(text, &end, 10);
        if (end == text || *end != '\0' || value == 0) {
            return max_expanded;
        }
        return static_cast<std::size_t>(std::min<unsigned long long>(value, max_expanded));
    }();
    return limit;
}

// Byte 0xFF never occurs in UTF-8 text, so it marks a repeat: 0xFF, a 3-byte big-endian count,
// a 1-byte length, then that many bytes, which stand for themselves repeated count times. Every
// other byte stands for itself. "\xFF\x01\x86\xA0\x01[" is 100,000 opening brackets.
inline std::string expand(std::string_view input) {
    const std::size_t limit = expansion_limit();
    std::string out;
    while (!input.empty()) {
        auto mark = input.find('\xFF');
        out.append(input.substr(0, mark));
        if (mark == std::string_view::npos || input.size() - mark < 5) {
            break;
        }
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(input[mark + i]); };
        std::size_t count = (std::size_t(byte(1)) << 16) | (std::size_t(byte(2)) << 8) | byte(3);
        std::size_t length = byte(4);
        std::string_view unit = input.substr(mark + 5, length);
        input.remove_prefix(std::min(input.size(), mark + 5 + length));
        if (unit.empty() || out.size() >= limit) {
            continue;
        }
        std::size_t total = std::min(count, (limit - out.size()) / unit.size()) * unit.size();
        std::size_t start = out.size();
        out.reserve(start + total);
        if (total > 0) {
            out.append(unit);
        }
        while (out.size() - start < total) {  // doubling: a few appends, not one per repeat
            std::size_t done = out.size() - start;
            out.append(out, start, std::min(done, total - done));
        }
    }
    return out;
}

}  // namespace tallyhop::fuzz
