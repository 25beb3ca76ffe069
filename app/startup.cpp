/*
 * Takes the process from launch to exit code: run_shell calls run_shell_until_exit, which has
 * start_shell build the application and then runs its event loop. The order is fixed, since the
 * standard descriptors must be in place before other code opens files, and the builder must be
 * customised before build_application empties it. An ordinary error from building the application
 * travels up as a Result and turns fatal in run_shell_until_exit, while missing entropy or a
 * failed configuration ends the process on the spot.
 */
#include "app/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/application_parts.h"
#include "app/fatal.h"
#include "app/main_window.h"
#include "app/menu_registry.h"
#include "app/window_registry.h"
#include "base/thread_name.h"
#include "services/channel_data_service.h"
#include "services/core/core_services.h"
#include "services/core/default_menu.h"
#include "services/opener/opener_service.h"

namespace tallyhop::app {
namespace {

// The failure message in build_config_context spells this size out as 8MiB, so the two change
// together.
constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

void reopen_standard_descriptor(int fd) {
    // Only EBADF means the descriptor is closed; an open one is left as it is, wherever it points.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
        return;
    }
    // The lower descriptors are open by now, so open() takes exactly this one.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) {
        std::abort();
    }
    if (opened != fd) {
        if (::dup2(opened, fd) < 0) {
            std::abort();
        }
        ::close(opened);
    }
}

void register_core_services(Application& app) {
    for (auto& service : services::make_core_services(app)) {
        app.services().register_service(std::move(service));
    }
    app.services().register_service(std::make_unique<services::ChannelDataService>());
}

// After the first failure the remaining services are still visited but not set up, and that first
// error is returned.
Result<void> set_up_services(Application& app) {
    Result<void> outcome;
    app.services().for_each([&](services::Service& service) {
        if (outcome) {
            outcome = service.setup(app);
        }
    });
    return outcome;
}

// The bus holds a plain pointer to `app`, so it must not outlive it; build_application stores it
// in that application's own parts.
std::unique_ptr<bridge::EventBus> make_event_bus(Application& app) {
    // The bus hands each event to the web views open at the emission, through their own
    // evaluators (a view that closes before the script runs drops it).
    return std::make_unique<bridge::EventBus>(std::bind_front(&Application::page_callers, &app));
}

}  // namespace

void prepare_process() {
    // Upwards, because open() returns the lowest free number: with 0 and 2 closed, the first call
    // fills 0 and the next lands on 2.
    for (int fd = 0; fd <= 2; ++fd) {
        reopen_standard_descriptor(fd);
    }
    // With the signal ignored, writing to a closed pipe or socket fails with EPIPE instead of
    // killing the process.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        std::fputs("fatal runtime error: failed to ignore SIGPIPE\n", stderr);
        std::abort();
    }
    // The main thread keeps its name: on Linux it is the process's name, which ps, top, the
    // system monitor and pgrep show.
}

ShellBuilder assemble_shell() {
    auto builder = ShellBuilder::create();
    if (!builder) {
        fatal(builder.error().message);
    }
    builder->register_service(std::make_unique<services::opener::OpenerService>());
    builder->install_setup_step([](Application& app) { return create_main_window(app); });
    return std::move(builder).value();
}

config::ShellConfig build_config_context(const ConfigFactory& build) {
    std::optional<config::ShellConfig> context;
    bool failed = false;
    // The lambda writes to this frame's locals by reference, which holds only because the call
    // returns after the thread has finished.
    auto started = run_on_thread_with_stack("config-context", context_stack_size, [&] {
        auto built = build();
        if (!built) {
            report_fatal(built.error().message);
            failed = true;
            return;
        }
        context.emplace(std::move(built).value());
    });
    if (!started) {
        fatal("unable to create thread with 8MiB stack: " + started.error().message);
    }
    if (failed || !context) {
        std::fputs("the generated configuration context failed during its creation\n", stderr);
        // std::_Exit runs no destructors or exit handlers and may leave streams unflushed, so the
        // messages are flushed first.
        std::fflush(nullptr);
        std::_Exit(fatal_exit_status);
    }
    return std::move(*context);
}

Result<std::unique_ptr<Application>> build_application(ShellBuilder builder,
                                                       config::ShellConfig config,
                                                       const PlatformFactory& make_platform) {
    if (!is_process_main_thread()) {
        fatal("the event loop must be created on the main thread");
    }
    auto platform = make_platform();
    if (!platform) {
        return make_error("the platform has no event loop");
    }
    auto parts = std::make_unique<Application::Parts>(std::move(config), std::move(platform),
                                                      builder.invoke_key());
    auto app = std::make_unique<Application>(std::move(parts));
    // The bus and the run cycle both refer to the Application, so they can only be filled in once
    // it is constructed.
    auto& own = app->parts();
    own.events = make_event_bus(*app);
    own.run_cycle = std::make_unique<RunCycle>(*app, builder.take_setup_step());
    for (auto& service : builder.take_services()) {
        own.services.register_service(std::move(service));
    }

    auto menu = TRY(
        services::build_default_menu(app->config(), app->platform().application_display_name()));
    TRY(app->install_application_menu(std::move(menu)));
    register_core_services(*app);
    TRY(set_up_services(*app));
    own.page_bridge = std::make_unique<PageBridge>(*app);
    return app;
}

int run_application(Application& app) {
    app.record_main_thread();
    int code = app.platform().run(app.run_cycle().lifecycle_hooks());
    app.loop_ended();
    // The exit event may already have gone out while the loop ran; loop_exited then does not
    // deliver it again.
    app.run_cycle().loop_exited(code);
    return code;
}

Result<std::unique_ptr<Application>> start_shell(const PlatformFactory& make_platform,
                                                 ShellOptions options) {
    prepare_process();
    ShellBuilder builder = assemble_shell();
    // Running after assemble_shell lets it replace the opener service, by registering the same
    // name, or the set-up step.
    if (options.customize) {
        options.customize(builder);
    }
    // Only the default factory uses `grants`; a caller's own build_config is not given them.
    ConfigFactory build_config =
        options.build_config ? options.build_config : [grants = std::move(options.grants)] {
            return config::build_shell_config(config::default_config_sources(),
                                              config::EmbeddedFiles{},
                                              config::CapabilityData::with_grants(grants));
        };
    config::ShellConfig context = build_config_context(build_config);
    return build_application(std::move(builder), std::move(context), make_platform);
}

int run_shell_until_exit(const PlatformFactory& make_platform, ShellOptions options) {
    auto app = start_shell(make_platform, std::move(options));
    if (!app) {
        fatal("error while running Tallyhop: " + app.error().message);
    }
    return run_application(**app);
}

void run_shell(const PlatformFactory& make_platform, ShellOptions options) {
    int code = run_shell_until_exit(make_platform, std::move(options));
    std::fflush(nullptr);
    // Worker threads may still be running: end the process here rather than unwind into them.
    std::exit(code);
}

}  // namespace tallyhop::app
