// Thread names (as shown by debuggers and crash reports), threads with a chosen stack size, and
// which thread is the main one. The one file of the portable core that calls Linux's own thread
// functions (outside strict POSIX), each beside its macOS counterpart.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop {

// Names the calling thread; Linux keeps at most 15 bytes, so longer names are cut.
void set_current_thread_name(std::string_view name);

// The calling thread's name, or "" when it cannot be read.
std::string current_thread_name();

// Whether the calling thread is the process's first thread (the one AppKit and GTK call the
// main thread).
bool is_process_main_thread();

// Runs `body` on a new thread named `name` with a stack of `stack_size` bytes and waits for it
// to finish. The error is the system's description when the thread cannot be created.
Result<void> run_on_thread_with_stack(std::string_view name, std::size_t stack_size,
                                      std::function<void()> body);

}  // namespace tallyhop
