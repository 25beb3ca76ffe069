// What every fuzz target shares: running an input the way the shell meets page input, and making
// deep and large inputs out of short ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "base/thread_name.h"

namespace tallyhop::fuzz {

// Page input reaches the shell on the main thread (the web view's handlers) and on the task
// runner's workers (commands); both have the system's default stack of 8 MiB.
inline constexpr std::size_t shell_thread_stack = 8 * 1024 * 1024;

// Runs `body` on a thread with the shell's stack size, so that a recursion the page controls
// overflows here as it would in the shell.
inline void on_shell_stack(std::function<void()> body) {
    if (!run_on_thread_with_stack("fuzz-input", shell_thread_stack, std::move(body))) {
        std::abort();
    }
}

// The largest input `expand` makes: deep enough for any nesting limit many times over, small
// enough that a run stays fast under the sanitizers. (The size limits themselves, 16 and 64 MiB,
// are checked before any parsing and have unit tests.)
inline constexpr std::size_t max_expanded = 1024 * 1024;

// Byte 0xFF never occurs in UTF-8 text, so it marks a repeat: 0xFF, a 3-byte big-endian count,
// a 1-byte length, then that many bytes, which stand for themselves repeated count times. Every
// other byte stands for itself. "\xFF\x01\x86\xA0\x01[" is 100,000 opening brackets.
inline std::string expand(std::string_view input) {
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
        for (std::size_t i = 0; i < count && out.size() + unit.size() <= max_expanded; ++i) {
            out.append(unit);
        }
    }
    return out;
}

}  // namespace tallyhop::fuzz
