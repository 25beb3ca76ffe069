// Hands a URL or a path to the operating system's default handler through the system launcher,
// started detached so that it is not the shell's child and survives it; or to a named
// application, waiting for its launcher's answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "config/build_settings.h"
#include "services/opener/launch_command.h"

namespace tallyhop::services::opener {

class SystemOpener {
public:
    // The launchers of this build (in a test build, TALLYHOP_TEST_LAUNCHER replaces the default
    // handler's launcher when set).
    SystemOpener();
    explicit SystemOpener(LaunchPrograms programs, build::TargetOs os = build::target_os);

    const LaunchPrograms& programs() const { return m_programs; }

    // Starts the launcher with `target` detached, with the null device on all three standard
    // streams. Success as soon as the program runs; the system's error when it could not be
    // started. On Linux a failed launch is also told in one line on standard error: a start that
    // failed by this call, a non-zero exit status later by the process that waits for it.
    Result<void> open(std::string_view target, TargetKind kind = TargetKind::address) const;

    // Opens `target` with the application named `application` and waits for the launcher: an
    // error for a name this system cannot take, an application that is not installed, a launcher
    // that cannot start or that ends with a non-zero status.
    Result<void> open_with(std::string_view target, std::string_view application,
                           TargetKind kind = TargetKind::address) const;

private:
    LaunchPrograms m_programs;
    build::TargetOs m_os;
};

// Starts `argv` (argv[0] is the program's path) in a new session, not as a child of the caller,
// with the null device on its standard streams.
Result<void> start_detached(const std::vector<std::string>& argv);

// As start_detached, and a watcher (the caller's grandchild, in a session of its own, holding
// nothing of the caller's but its standard error) waits for the program. When it ends with a
// non-zero status the watcher writes `failure_prefix`, the reason and a newline to that standard
// error in one write.
Result<void> start_watched(const std::vector<std::string>& argv, std::string_view failure_prefix);

// Runs `argv` with the null device on its standard streams and waits for it. The value is its
// exit status (128 + the signal number when a signal ended it).
Result<int> run_and_wait(const std::vector<std::string>& argv);

}  // namespace tallyhop::services::opener
