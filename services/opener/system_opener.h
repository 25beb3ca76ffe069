// Hands a URL or a path to the operating system's default handler through the system launcher,
// started detached so that it is not the shell's child and survives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tallyhop::services::opener {

class SystemOpener {
public:
    // The launcher of this build (in a test build, TALLYHOP_TEST_LAUNCHER replaces it when set).
    SystemOpener();
    explicit SystemOpener(std::string launcher);

    const std::string& launcher() const { return m_launcher; }

    // Starts `launcher -- target` detached, with the null device on all three standard streams.
    // Success as soon as the program runs; the system's error when it could not be started.
    Result<void> open(std::string_view target) const;

    // Runs `launcher arguments...` with the null device on its standard streams and waits for it.
    // The value is its exit status (128 + the signal number when a signal ended it).
    Result<int> run_and_wait(const std::vector<std::string>& arguments) const;

private:
    std::string m_launcher;
};

// Starts `argv` (argv[0] is the program's path) in a new session, not as a child of the caller,
// with the null device on its standard streams.
Result<void> start_detached(const std::vector<std::string>& argv);

}  // namespace tallyhop::services::opener
