#include "app/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/application_parts.h"
#include "app/default_menu.h"
#include "app/fatal.h"
#include "app/main_window.h"
#include "app/menu_registry.h"
#include "base/thread_name.h"
#include "bridge/channel_data_service.h"
#include "services/core/core_services.h"
#include "services/opener/opener_service.h"

#if defined(__APPLE__)
#include <pthread.h>
#endif

namespace tallyhop::app {
namespace {

constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

void reopen_standard_descriptor(int fd) {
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

bool on_process_main_thread() {
#if defined(__APPLE__)
    return pthread_main_np() != 0;
#else
    return ::gettid() == ::getpid();
#endif
}

void register_core_services(Application& app) {
    for (auto& service : services::make_core_services(app)) {
        app.services().register_service(std::move(service));
    }
    app.services().register_service(std::make_unique<bridge::ChannelDataService>());
}

Result<void> set_up_services(Application& app) {
    Result<void> outcome;
    app.services().for_each([&](services::Service& service) {
        if (outcome) {
            outcome = service.setup(app);
        }
    });
    return outcome;
}

url::Url application_url(const config::ShellConfig& config) {
    if (const auto& address = config.front_end_address()) {
        return *address;
    }
    auto own = url::parse(config::own_content_address);
    assert(own.has_value());
    return *own;
}

// Both transports: the key check, then authorization, which answers or dispatches the call.
void connect_page_bridge(Application& app) {
    auto& parts = app.parts();
    parts.authorization = std::make_unique<config::CommandAuthorization>(
        app.config().permissions(), application_url(app.config()), parts.services);
    auto handoff = [&app](bridge::BridgeCall call, std::string_view webview_label,
                          bridge::Responder respond) {
        std::string label(webview_label);
        std::string window_label = app.run_on_main([&app, &label] {
            platform::Window* window = app.windows().find(label);
            return window ? window->label() : label;
        });
        app.parts().authorization->authorize(std::move(call), label, window_label,
                                             std::move(respond));
    };
    auto webview_exists = [&app](std::string_view label) {
        return app.run_on_main(
            [&app, label] { return app.windows().find_webview(label) != nullptr; });
    };
    auto evaluate = [&app](std::string_view webview_label, std::string script) {
        app.platform().post_to_main(
            [&app, label = std::string(webview_label), script = std::move(script)]() mutable {
                if (platform::WebView* webview = app.windows().find_webview(label)) {
                    webview->evaluate_script(std::move(script));
                }
            });
    };
    parts.request_transport = std::make_unique<bridge::RequestTransport>(
        bridge::KeyCheck(parts.invoke_key, handoff), webview_exists);
    parts.message_transport = std::make_unique<bridge::MessageTransport>(
        bridge::KeyCheck(parts.invoke_key, handoff), webview_exists, evaluate);
}

std::unique_ptr<bridge::EventBus> make_event_bus(Application& app) {
    auto list = [&app] {
        return app.run_on_main([&app] { return app.windows().webview_labels(); });
    };
    auto evaluate = [&app](const std::string& label, std::string script) {
        app.platform().post_to_main([&app, label, script = std::move(script)]() mutable {
            if (platform::WebView* webview = app.windows().find_webview(label)) {
                webview->evaluate_script(std::move(script));
            }
        });
    };
    return std::make_unique<bridge::EventBus>(list, evaluate);
}

}  // namespace

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        reopen_standard_descriptor(fd);
    }
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        std::fputs("fatal runtime error: failed to ignore SIGPIPE\n", stderr);
        std::abort();
    }
    set_current_thread_name("main");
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
        std::fflush(nullptr);
        std::_Exit(fatal_exit_status);
    }
    return std::move(*context);
}

Result<std::unique_ptr<Application>> build_application(ShellBuilder builder,
                                                       config::ShellConfig config,
                                                       const PlatformFactory& make_platform) {
    if (!on_process_main_thread()) {
        fatal("the event loop must be created on the main thread");
    }
    auto platform = make_platform();
    if (!platform) {
        return make_error("the platform has no event loop");
    }
    auto parts = std::make_unique<Application::Parts>(std::move(config), std::move(platform),
                                                      builder.invoke_key());
    auto app = std::make_unique<Application>(std::move(parts));
    auto& own = app->parts();
    own.events = make_event_bus(*app);
    own.run_cycle =
        std::make_unique<RunCycle>(*app, builder.take_setup_step(), builder.run_callback());
    for (auto& service : builder.take_services()) {
        own.services.register_service(std::move(service));
    }

    if (builder.default_menu()) {
        auto menu = build_default_menu(app->config(), app->platform().application_display_name());
        if (!menu) {
            return menu.error();
        }
        if (auto installed =
                install_application_menu(app->platform(), app->menus(), std::move(menu).value());
            !installed) {
            return installed.error();
        }
    }
    register_core_services(*app);
    if (auto set_up = set_up_services(*app); !set_up) {
        return set_up.error();
    }
    connect_page_bridge(*app);
    return app;
}

int run_application(Application& app) {
    app.record_main_thread();
    int code = app.platform().run(app.run_cycle().lifecycle_hooks());
    app.run_cycle().loop_exited(code);
    return code;
}

int run_shell_until_exit(const PlatformFactory& make_platform, ShellOptions options) {
    prepare_process();
    ShellBuilder builder = assemble_shell();
    if (options.customize) {
        options.customize(builder);
    }
    ConfigFactory build_config = options.build_config ? options.build_config : [] {
        return config::build_shell_config(config::EmbeddedFiles{});
    };
    config::ShellConfig context = build_config_context(build_config);
    auto app = build_application(std::move(builder), std::move(context), make_platform);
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
