// Fatal reports: the failing thread, the place in the source, and the message, on standard error;
// then the process ends with status 101.
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::app {

inline constexpr int fatal_exit_status = 101;

// Where a fatal report was raised. Built from the compiler's location builtins, which every
// supported compiler has, unlike std::source_location.
struct SourcePlace {
    const char* file;
    unsigned line;

    static SourcePlace current(const char* file = __builtin_FILE(),
                               unsigned line = __builtin_LINE()) {
        return SourcePlace{file, line};
    }
};

// "fatal error in thread '<name>' at <file>:<line>:\n<message>\n"
std::string fatal_report(std::string_view thread_name, std::string_view message, SourcePlace where);

// Writes the report for the calling thread without ending the process.
void report_fatal(std::string_view message, SourcePlace where = SourcePlace::current());

// Writes the report and ends the process with status 101, without running destructors that
// other threads might still depend on.
[[noreturn]] void fatal(std::string_view message, SourcePlace where = SourcePlace::current());

}  // namespace tallyhop::app
