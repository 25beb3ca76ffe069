// The shell's entry point: prepares the process, assembles the shell in its fixed order, builds
// the application and runs it until the process ends.
#pragma once

#include <functional>
#include <memory>

#include "app/shell_builder.h"
#include "base/result.h"
#include "config/shell_config.h"
#include "platform/platform.h"

namespace tallyhop::app {

// Creates the platform's event loop; called once, on the process's main thread.
using PlatformFactory = std::function<std::unique_ptr<platform::Platform>()>;
using ConfigFactory = std::function<Result<config::ShellConfig>()>;

// Seams for tests and test builds; the shipped shell uses the defaults.
struct ShellOptions {
    // Builds the configuration context; by default the built-in one, with `grants`.
    ConfigFactory build_config;
    // Runs after the shell's own registrations and set-up step, before the context is built.
    std::function<void(ShellBuilder&)> customize;
    // The grant tables the program was built with; empty in the shipped build.
    config::GrantTables grants;
};

// Descriptors 0-2 on the null device when closed, SIGPIPE ignored; the process keeps its name.
void prepare_process();

// The builder with its invoke key, the opener service and the main window's
// set-up step. No entropy is fatal.
ShellBuilder assemble_shell();

// Builds the configuration context on a thread of its own with an 8 MiB stack while the caller
// waits. Any failure is fatal.
config::ShellConfig build_config_context(const ConfigFactory& build);

// The application: event loop, menu, core services, channel data service, services set up.
Result<std::unique_ptr<Application>> build_application(ShellBuilder builder,
                                                       config::ShellConfig config,
                                                       const PlatformFactory& make_platform);

// Runs the event loop until it stops; delivers the exit event and returns the exit code.
int run_application(Application& app);

// Everything before the loop runs: the process prepared, the shell assembled, the configuration
// context and the application built.
Result<std::unique_ptr<Application>> start_shell(const PlatformFactory& make_platform,
                                                 ShellOptions options = {});

// The whole sequence; returns the exit code instead of ending the process (fatal failures still
// end it with 101).
int run_shell_until_exit(const PlatformFactory& make_platform, ShellOptions options = {});

// The entry point: never returns; the process ends with the run's exit code.
[[noreturn]] void run_shell(const PlatformFactory& make_platform, ShellOptions options = {});

}  // namespace tallyhop::app
