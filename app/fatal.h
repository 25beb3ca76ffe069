// Fatal reports: the failing thread, the place in the source, and the message, on standard error;
// then the process ends with status 101.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace tallyhop::app {

inline constexpr int fatal_exit_status = 101;

// "thread '<name>' panicked at <file>:<line>:\n<message>\n"
std::string fatal_report(std::string_view thread_name, std::string_view message,
                         const std::source_location& where);

// Writes the report for the calling thread without ending the process.
void report_fatal(std::string_view message,
                  std::source_location where = std::source_location::current());

// Writes the report and ends the process with status 101, without running destructors that
// other threads might still depend on.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace tallyhop::app
