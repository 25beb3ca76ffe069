/*
 * Composes the whole report as one string, writes it to standard error, and in fatal() ends the
 * process straight afterwards.
 */
#include "app/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "base/thread_name.h"

namespace tallyhop::app {

std::string fatal_report(std::string_view thread_name, std::string_view message,
                         SourcePlace where) {
    std::string report = "fatal error in thread '";
    // An empty name becomes a placeholder, so the quotes in the report never enclose nothing.
    report += thread_name.empty() ? "<unnamed>" : thread_name;
    report += "' at ";
    report += where.file;
    report += ":" + std::to_string(where.line) + ":\n";
    report += message;
    report += "\n";
    return report;
}

void report_fatal(std::string_view message, SourcePlace where) {
    // The main thread is left unnamed (its name is the process's), so it is called "main" here.
    const std::string thread = is_process_main_thread() ? "main" : current_thread_name();
    std::string report = fatal_report(thread, message, where);
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

void fatal(std::string_view message, SourcePlace where) {
    report_fatal(message, where);
    // _Exit need not flush stdio buffers, so output still pending in other streams could be lost
    // without this.
    std::fflush(nullptr);
    std::_Exit(fatal_exit_status);
}

}  // namespace tallyhop::app
