/*
 * Drives the whole start-up on a fake platform inside the test process, then checks the calls the
 * platform recorded, the lifecycle events that were sent and the code the run returned. The
 * fixture enters through `options.customize`: its set-up step subscribes to the run cycle, creates
 * the main window and posts the test's script as a main-thread task. A script has to bring the run
 * to an end, by closing the window or by calling exit, because `run` blocks until the loop has
 * stopped. The fixture keeps the application afterwards, so its state can still be read. Failures
 * that end the process are checked as death tests, by exit code and error text.
 */
#include "app/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/application_parts.h"
#include "app/main_window.h"
#include "app/run_cycle.h"
#include "app/window_registry.h"
#include "base/thread_name.h"
#include "bridge/event_bus.h"
#include "bridge/event_id.h"
#include "bridge/shell_events.h"
#include "config/build_settings.h"
#include "ipc/protocol_names.h"
#include "platform/fake/fake_platform.h"

namespace tallyhop::app {
namespace {

using platform::fake::FakePlatform;

// Runs the whole start-up on the fake platform. `script` runs right after the set-up step created
// the main window (with a recording opener), and decides how the run ends.
class StartupTest : public ::testing::Test {
protected:
    // Returns the code of the finished run, or -1 when no application could be built. The script
    // is copied from callback to callback, so it must be copyable. It may capture the test's
    // locals by reference, since they outlive this blocking call.
    int run(std::function<void(Application&)> script) {
        ShellOptions options;
        options.customize = [this, script](ShellBuilder& builder) {
            // Recorded before the application is built, so that a test can tell the services the
            // builder already holds from those the build adds.
            m_service_names_before_build.clear();
            for (const auto& service : builder.services()) {
                m_service_names_before_build.emplace_back(service->name());
            }
            builder.install_setup_step([this, script](Application& app) -> Result<void> {
                m_app = &app;
                // Subscribes before the window is created, so that nothing in the window's life
                // goes unrecorded.
                app.run_cycle().add_observer([this](const LifecycleEvent& event) {
                    m_events.push_back(event.kind);
                    // The code is taken from the exit event alone. The optional stays empty when
                    // no such event arrives, which keeps "never exited" apart from "exited with
                    // 0".
                    if (event.kind == LifecycleKind::exit) {
                        m_exit_code = event.exit_code;
                    }
                });
                // This opener notes the address and reports success, so a link that leaves the
                // site ends up in `m_opened` and starts no browser.
                auto created = create_main_window(app, build::site_url, [this](std::string_view t) {
                    m_opened.emplace_back(t);
                    return Result<void>{};
                });
                if (!created) {
                    return created;
                }
                // Posted instead of called, so that the set-up step has returned before the script
                // closes windows or stops the loop. `app` may be captured by reference because the
                // fixture holds the application until after the run.
                app.platform().post_to_main([script, &app] { script(app); });
                return {};
            });
        };
        // The start-up of run_shell_until_exit, keeping the application for the checks.
        auto built = start_shell(
            [this] {
                // The raw pointer is taken before ownership leaves with the return value. Tests
                // read through it after the run, while `m_owned` is still held.
                auto platform = std::make_unique<FakePlatform>();
                m_platform = platform.get();
                return platform;
            },
            options);
        // The ASSERT macros need a function returning void, so the failure is noted with EXPECT
        // and the function leaves by hand before the empty result is unwrapped.
        EXPECT_TRUE(built.has_value());
        if (!built) {
            return -1;
        }
        m_owned = std::move(built).value();
        return run_application(*m_owned);
    }

    int count(LifecycleKind kind) const {
        return std::count(m_events.begin(), m_events.end(), kind);
    }

    // Both raw pointers own nothing and are null until the start-up has reached the callbacks that
    // set them.
    FakePlatform* m_platform = nullptr;
    Application* m_app = nullptr;
    std::unique_ptr<Application> m_owned;
    std::vector<LifecycleKind> m_events;
    std::optional<int> m_exit_code;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_service_names_before_build;
};

TEST_F(StartupTest, RunsInOrderAndEndsWithTheLastWindow) {
    int code = run([](Application& app) { app.windows().find("main")->request_close(); });

    EXPECT_EQ(code, 0);
    ASSERT_NE(m_platform, nullptr);
    // The list is compared as a whole, so an extra call fails the test just as a changed order
    // does. The menu goes in before the loop runs, while the window is created inside the loop by
    // the set-up step.
    EXPECT_EQ(m_platform->calls,
              (std::vector<std::string>{"install menu", "run", "activation policy regular",
                                        "activate", "create window main", "loop stopped"}));
    EXPECT_EQ(m_platform->exit_codes, (std::vector<int>{0}));
    // Closing the last window sets off the entire chain: the close is asked for, the window goes,
    // the exit is asked for and then happens. No call to exit appears in the script.
    EXPECT_EQ(m_events,
              (std::vector<LifecycleKind>{LifecycleKind::close_requested, LifecycleKind::destroyed,
                                          LifecycleKind::exit_requested, LifecycleKind::exit}));
    EXPECT_EQ(m_exit_code, 0);
    EXPECT_TRUE(m_platform->window("main")->destroyed);
    EXPECT_TRUE(m_app->windows().empty());
    // Before the build the builder holds just the opener. It keeps its first place afterwards,
    // with the nine others following in a fixed order.
    EXPECT_EQ(m_service_names_before_build, (std::vector<std::string>{"opener"}));
    std::vector<std::string> names;
    m_app->services().for_each(
        [&names](services::Service& service) { names.emplace_back(service.name()); });
    EXPECT_EQ(names, (std::vector<std::string>{"opener", "path", "event", "window", "webview",
                                               "app", "resources", "image", "menu",
                                               std::string(ipc::names::channel_data_service)}));
    EXPECT_EQ(m_app->main_thread(), std::this_thread::get_id());
}

TEST_F(StartupTest, CreatesTheMainWindowWithItsSettings) {
    // Ends the run by exit instead of a close, so the window is still registered when the checks
    // below look it up.
    run([](Application& app) { app.platform().exit(0); });

    auto* window = m_platform->window("main");
    ASSERT_NE(window, nullptr);
    const platform::MainWindowSpec& window_spec = window->window_spec;
    EXPECT_EQ(window_spec.url, "https://tallyhop.app/");
    EXPECT_EQ(window_spec.title, "Tallyhop");
    EXPECT_EQ(window_spec.width, 1280);
    EXPECT_EQ(window_spec.height, 860);
    EXPECT_EQ(window_spec.min_width, 760);
    EXPECT_EQ(window_spec.min_height, 560);
    EXPECT_FALSE(window_spec.max_width.has_value());
    EXPECT_FALSE(window_spec.position.has_value());
    EXPECT_TRUE(window_spec.resizable);
    EXPECT_TRUE(window_spec.drag_drop_enabled);
    EXPECT_FALSE(window_spec.devtools);
    EXPECT_FALSE(window_spec.incognito);
    EXPECT_EQ(window_spec.user_agent,
              "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like "
              "Gecko) TallyhopDesktop/1.0");
    // The user agent is passed both in the window's settings and in the webview's hooks, and the
    // two must agree.
    EXPECT_EQ(window->webview_hooks.user_agent, window_spec.user_agent);
    EXPECT_FALSE(window->webview_hooks.document_start_scripts.empty());
    // The opener's link-click script is among them.
    for (const auto& script : m_app->services().page_scripts()) {
        EXPECT_NE(std::find(window->webview_hooks.document_start_scripts.begin(),
                            window->webview_hooks.document_start_scripts.end(), script),
                  window->webview_hooks.document_start_scripts.end());
    }

    // True lets the webview load the address itself. Of the five addresses only the foreign https
    // one is refused, and it is also the only one to reach the opener, so `m_opened` holds one
    // entry. The mailto address and the text that is no URL are let through without being opened
    // elsewhere.
    auto& decide = window->webview_hooks.decide_navigation;
    ASSERT_TRUE(decide);
    EXPECT_TRUE(decide("https://tallyhop.app/"));
    EXPECT_TRUE(decide("https://www.tallyhop.app/x"));
    EXPECT_FALSE(decide("https://example.com/"));
    EXPECT_TRUE(decide("mailto:a@b.c"));
    EXPECT_TRUE(decide("not a url"));
    EXPECT_EQ(m_opened, (std::vector<std::string>{"https://example.com/"}));

    EXPECT_EQ(m_app->windows().find("main"), window);
    EXPECT_EQ(m_exit_code, 0);
    EXPECT_EQ(count(LifecycleKind::exit), 1);
}

// The window's permission hook is the one decision over the site's own origins.
TEST_F(StartupTest, TheWebViewAsksTheSitesPermissionDecision) {
    run([](Application& app) { app.platform().exit(0); });
    const platform::WebViewHooks& hooks = m_platform->window("main")->webview_hooks;
    // These are origins, not addresses: scheme and host without the trailing slash that the
    // window's URL has.
    EXPECT_EQ(hooks.notification_origins,
              (std::vector<std::string>{"https://tallyhop.app", "https://www.tallyhop.app"}));
    ASSERT_TRUE(hooks.decide_permission);
    using platform::PermissionAnswer;
    using platform::PermissionKind;
    using platform::RequestingFrame;
    // Named arrays instead of temporaries, because the spans in the table below do not own their
    // elements and need them alive until the loop is done.
    const PermissionKind notifications[] = {PermissionKind::notifications};
    const PermissionKind location[] = {PermissionKind::geolocation};
    // Each of the three denied rows differs from the first granted row in a single field: the
    // frame, the origin or the kind of permission. A decision that ignored one of these would
    // grant a row that must be denied.
    const struct {
        std::span<const PermissionKind> kinds;
        const char* origin;
        RequestingFrame frame;
        PermissionAnswer answer;
    } cases[] = {
        {notifications, "https://tallyhop.app", RequestingFrame::top, PermissionAnswer::grant},
        {notifications, "https://www.tallyhop.app", RequestingFrame::top, PermissionAnswer::grant},
        {notifications, "https://tallyhop.app", RequestingFrame::sub_frame, PermissionAnswer::deny},
        {notifications, "https://example.com", RequestingFrame::top, PermissionAnswer::deny},
        {location, "https://tallyhop.app", RequestingFrame::top, PermissionAnswer::deny},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hooks.decide_permission({c.kinds, c.origin, c.frame}), c.answer) << c.origin;
    }
}

TEST_F(StartupTest, InstallsTheDefaultMenuBeforeTheWindow) {
    run([](Application& app) { app.platform().exit(0); });
    ASSERT_EQ(m_platform->menus.size(), 1u);
    const platform::ApplicationMenu& menu = m_platform->menus[0];
    EXPECT_EQ(menu.entries.size(), 6u);
    EXPECT_NE(platform::find_window_menu(menu), nullptr);
    auto current = m_app->menus().application_menu();
    ASSERT_NE(current, nullptr);
    // The platform's menu and the application's current one are matched by id, and looking that id
    // up must lead back to the same current menu.
    EXPECT_EQ(current->id, menu.id);
    EXPECT_EQ(m_app->menus().find(menu.id), current);
}

TEST_F(StartupTest, QuitDeliversTheExitEventOnce) {
    int code = run([](Application& app) {
        // The cast holds because the fixture's factory always makes a FakePlatform.
        auto& platform = static_cast<FakePlatform&>(app.platform());
        // Quit from the menu, then the system's will-terminate as well.
        auto menu = app.menus().application_menu();
        // Relies on the layout of the default menu: the application's submenu is the first entry,
        // and Quit is the last item in it. The role check catches a changed layout before the
        // wrong item is activated.
        const auto& app_menu = std::get<platform::Submenu>(menu->entries[0].value);
        const auto& quit = std::get<platform::MenuItem>(app_menu.entries.back().value);
        ASSERT_EQ(quit.role, platform::MenuRole::Quit);
        platform.hooks.menu_item_activated(quit.id);
        platform.hooks.will_terminate();
    });
    EXPECT_EQ(code, 0);
    // Two signals to end arrive, the menu item and the system's notice, yet observers see a single
    // exit. Work done on exit may therefore count on running once.
    EXPECT_EQ(count(LifecycleKind::exit), 1);
    EXPECT_EQ(m_exit_code, 0);
    // Quitting stops the loop without closing the window first, unlike the path where the last
    // window is closed.
    EXPECT_FALSE(m_platform->window("main")->destroyed);
}

TEST_F(StartupTest, AboutShowsNameAndVersionOnly) {
    run([](Application& app) {
        auto& platform = static_cast<FakePlatform&>(app.platform());
        const auto& app_menu =
            std::get<platform::Submenu>(app.menus().application_menu()->entries[0].value);
        platform.hooks.menu_item_activated(
            std::get<platform::MenuItem>(app_menu.entries[0].value).id);
        // An id that belongs to no item must be ignored: the count below stays at the one panel
        // opened by the About item.
        platform.hooks.menu_item_activated("no such item");
        platform.exit(0);
    });
    ASSERT_EQ(m_platform->about_panels.size(), 1u);
    ASSERT_TRUE(m_platform->about_panels[0].has_value());
    EXPECT_EQ(m_platform->about_panels[0]->name, "Tallyhop");
    EXPECT_EQ(m_platform->about_panels[0]->version, "1.0.0");
    EXPECT_FALSE(m_platform->about_panels[0]->copyright.has_value());
}

TEST_F(StartupTest, ReopenAndOpenUrlsAreOnlyReported) {
    std::vector<bool> answers;
    run([&answers](Application& app) {
        auto& platform = static_cast<FakePlatform&>(app.platform());
        // The hook hands back the flag it was given, false and then true. Neither call creates a
        // window or presents the existing one, as the last two checks show.
        answers.push_back(platform.hooks.reopen(false));
        answers.push_back(platform.hooks.reopen(true));
        platform.hooks.open_urls({"tallyhop://x"});
        platform.exit(0);
    });
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(count(LifecycleKind::reopen), 2);
    EXPECT_EQ(count(LifecycleKind::opened), 1);
    EXPECT_EQ(m_platform->windows.size(), 1u);
    EXPECT_EQ(m_platform->window("main")->presented, 0);
}

TEST_F(StartupTest, AWindowListenerPreventsTheClose) {
    int code = run([](Application& app) {
        // This listener is aimed at the window itself, and its last number, 7, is the id by which
        // it is removed below. While it is registered, a close request is reported but the window
        // stays.
        app.events().listeners().add(
            "main", bridge::shell_event::close_requested,
            bridge::ListenerRecord{bridge::EventTarget::webview_window("main"), 1, 7});
        app.windows().find("main")->request_close();
        // Read right after the first request, before the listeners are changed, so it shows the
        // effect of the first listener alone.
        bool still_open = app.windows().find("main") != nullptr;
        // An "Any" listener receives the event but does not keep the window.
        app.events().listeners().remove(bridge::shell_event::close_requested, 7);
        app.events().listeners().add("main", bridge::shell_event::close_requested,
                                     bridge::ListenerRecord{bridge::EventTarget::any(), 2, 8});
        // The second request goes out as a later task, with only the "Any" listener left. The
        // guard keeps `find` from being dereferenced as null if the first request had already
        // removed the window. Altogether two requests are reported and one window is destroyed.
        app.platform().post_to_main([&app, still_open] {
            if (still_open) {
                app.windows().find("main")->request_close();
            }
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count(LifecycleKind::close_requested), 2);
    EXPECT_EQ(count(LifecycleKind::destroyed), 1);
    EXPECT_EQ(count(LifecycleKind::exit), 1);
}

TEST_F(StartupTest, ANewPageDropsTheOldPagesListeners) {
    int code = run([this](Application& app) {
        app.events().listeners().add(
            "main", bridge::shell_event::close_requested,
            bridge::ListenerRecord{bridge::EventTarget::webview_window("main"), 1, 7});
        // A reload: the page that asked to keep the window open is gone.
        m_platform->window("main")->webview_hooks.page_committed();
        EXPECT_TRUE(app.events().listeners().empty());
        app.windows().find("main")->request_close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count(LifecycleKind::destroyed), 1);
}

TEST_F(StartupTest, AnExitGuardKeepsTheLoopRunning) {
    int code = run([](Application& app) {
        bool once = true;
        // Returning true from a guard keeps the application running. The exchange yields true on
        // the first call and false from then on; `mutable` is needed because the lambda changes
        // its own copy of the flag.
        app.run_cycle().add_exit_guard([once]() mutable { return std::exchange(once, false); });
        app.windows().find("main")->request_close();
        // The window is gone and the guard has stopped that exit, so this task is what ends the
        // loop. An explicit exit does not ask again, which is why `exit_requested` is still
        // counted once.
        app.platform().post_to_main([&app] { app.platform().exit(0); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(m_platform->exit_codes, (std::vector<int>{0}));  // only the explicit one
    EXPECT_EQ(count(LifecycleKind::exit_requested), 1);
}

TEST_F(StartupTest, WorkerThreadsReachTheMainThread) {
    run([](Application& app) {
        app.tasks().post([&app] {
            // The worker waits here until the main thread has produced the labels. The result may
            // be an error, so it is tested before it is dereferenced. Exit code 0 or 3 then
            // carries the verdict out of the loop.
            auto labels = app.run_on_main([&app] { return app.windows().labels(); });
            (void)app.run_on_main([&app, labels] {
                if (labels && *labels == std::vector<std::string>{"main"}) {
                    app.platform().exit(0);
                } else {
                    app.platform().exit(3);
                }
            });
        });
    });
    EXPECT_EQ(m_exit_code, 0);
}

// Exits the loop once `done` holds, checking again after every other queued task.
void exit_when(Application& app, std::function<bool()> done, int tries = 2000) {
    // Each round posts the next one behind the tasks already queued, which gives those a turn in
    // between. With the default of 2000 tries `done` is asked at most 2001 times; then the loop
    // stops anyway, and a condition that never holds shows up as a failed check instead of a
    // hanging test.
    app.platform().post_to_main([&app, done, tries] {
        if (done() || tries == 0) {
            app.platform().exit(0);
        } else {
            exit_when(app, done, tries - 1);
        }
    });
}

TEST_F(StartupTest, PageCallsPassTheKeyCheckAndAuthorization) {
    run([](Application& app) {
        auto& platform = static_cast<FakePlatform&>(app.platform());
        auto* window = platform.window("main");
        nlohmann::json message = {{"cmd", "plugin:opener|open_url"},
                                  {"callback", 11},
                                  {"error", 12},
                                  {"payload", {{"url", "https://example.com/"}}}};
        // The same message is sent twice, first with a wrong key and then with the real one. Just
        // one script may come back: the answer to the second message, sent to callback 12, the
        // error one, because the command is not allowed. The opener must not have been reached.
        message[std::string(ipc::names::invoke_key_field)] = "wrong key, dropped unanswered";
        window->webview_hooks.ipc_message(window->fake_webview().page_caller(),
                                          "https://tallyhop.app/", message.dump());
        message[std::string(ipc::names::invoke_key_field)] = app.invoke_key().reveal();
        window->webview_hooks.ipc_message(window->fake_webview().page_caller(),
                                          "https://tallyhop.app/", message.dump());
        exit_when(app, [window] { return !window->fake_webview().scripts.empty(); });
    });
    const auto& scripts = m_platform->window("main")->fake_webview().scripts;
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("12"), std::string::npos) << scripts[0];
    EXPECT_NE(scripts[0].find("not allowed by ACL"), std::string::npos) << scripts[0];
    EXPECT_TRUE(m_opened.empty());
}

// An answer from a worker joins the flush already posted for the page; an event emitted after
// an earlier answer and before a later one must reach the page between the two, so the bus hands
// it to the same evaluator instead of posting it on its own.
TEST_F(StartupTest, EventsAndAnswersReachThePageInTheOrderTheyCame) {
    run([](Application& app) {
        auto* window = static_cast<FakePlatform&>(app.platform()).window("main");
        // Without a listener the event would have no receiver on the page, and there would be
        // nothing to order.
        app.events().listeners().add("main", "answers-event",
                                     {bridge::EventTarget::any(), 7, bridge::next_event_id()});
        auto evaluate = window->fake_webview().page_caller().evaluate;
        // Joining each thread at once fixes the order of the three steps: the first answer has
        // been handed over before the event is emitted, and the event before the second answer.
        std::thread([evaluate] { evaluate("first_answer()"); }).join();
        ASSERT_TRUE(app.events().emit("answers-event", 1));
        std::thread([evaluate] { evaluate("second_answer()"); }).join();
        exit_when(app, [window] {
            const auto& scripts = window->fake_webview().scripts;
            return !scripts.empty() && scripts.back().find("second_answer()") != std::string::npos;
        });
    });
    // Answers and events may share one script or be spread over several. Joining the scripts makes
    // their positions comparable in either case.
    std::string page;
    for (const auto& script : m_platform->window("main")->fake_webview().scripts) {
        page += script;
    }
    const auto first = page.find("first_answer()");
    const auto event = page.find("answers-event");
    const auto second = page.find("second_answer()");
    // Checking the last position is enough. `npos` is the largest value, so a missing event fails
    // the comparison with the second answer, and a missing first answer fails the comparison with
    // the event.
    ASSERT_NE(second, std::string::npos) << page;
    EXPECT_LT(first, event) << page;
    EXPECT_LT(event, second) << page;
}

// ---- Process preparation and the configuration context ------------------------------------

TEST(Startup, ClosedStandardDescriptorsAreReopenedOnTheNullDevice) {
    // In this style the test binary is started afresh for the child instead of continuing from a
    // bare fork, so threads of the parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child closes its own descriptors, so the parent keeps its output. Descriptor 2 is on the
    // null device during the checks, which leaves the exit code to say what failed: 9 for the null
    // device itself, 10 to 12 for descriptors 0 to 2, 20 for the pipe, 21 for the write and 22 for
    // the thread name.
    EXPECT_EXIT(
        {
            const std::string process_name = current_thread_name();
            ::close(0);
            ::close(1);
            ::close(2);
            prepare_process();
            // The same file as the null device: same device, same inode (no /proc on macOS).
            struct stat null_device {};
            if (::stat("/dev/null", &null_device) != 0) {
                std::_Exit(9);
            }
            for (int fd = 0; fd <= 2; ++fd) {
                struct stat open_file {};
                if (::fstat(fd, &open_file) != 0 || open_file.st_dev != null_device.st_dev ||
                    open_file.st_ino != null_device.st_ino ||
                    (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR) {
                    std::_Exit(10 + fd);
                }
            }
            // A write to a pipe without a reader fails instead of ending the process.
            int ends[2];
            if (::pipe(ends) != 0) {
                std::_Exit(20);
            }
            ::close(ends[0]);
            if (::write(ends[1], "x", 1) != -1 || errno != EPIPE) {
                std::_Exit(21);
            }
            // The main thread's name is the process's on Linux: it stays the program's.
            std::_Exit(current_thread_name() == process_name ? 0 : 22);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Startup, TheContextIsBuiltOnAThreadWithAnEightMebibyteStack) {
    std::size_t stack_size = 0;
    std::string name;
    bool main_waited = false;
    std::thread::id context_thread;
    // The callback runs on the other thread and fills the locals above by reference.
    // `pthread_getattr_np` sets up the attributes object with the values of the running thread, so
    // it has to be destroyed after the size is read.
    auto config = build_config_context([&]() -> Result<config::ShellConfig> {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_size);
        pthread_attr_destroy(&attributes);
        name = current_thread_name();
        context_thread = std::this_thread::get_id();
        // Set just before the result is built. Finding it true after the call shows that the
        // caller waited for the thread, which also makes the other locals ready to read.
        main_waited = true;
        return config::build_shell_config(config::EmbeddedFiles{});
    });
    EXPECT_TRUE(main_waited);
    EXPECT_NE(context_thread, std::this_thread::get_id());
    EXPECT_EQ(stack_size, 8u * 1024 * 1024);
    EXPECT_EQ(name, "config-context");
    EXPECT_EQ(config.product_name(), "Tallyhop");
}

TEST(Startup, AFailedContextEndsTheProcessWith101) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two messages are expected, in order: the error reported under the context thread's name,
    // then the line saying that the context could not be created. File and line number are matched
    // by pattern, so moving the code does not break the test.
    EXPECT_EXIT(build_config_context([]() -> Result<config::ShellConfig> {
                    return make_error("relative URL without a base");
                }),
                ::testing::ExitedWithCode(101),
                "fatal error in thread 'config-context' at [^\n]*:[0-9]+:\nrelative URL without a "
                "base\nthe generated configuration context failed during its creation\n$");
}

// ---- Fatal failures of the whole sequence -------------------------------------------------

int run_with(std::function<void(FakePlatform&)> adjust,
             std::function<void(ShellBuilder&)> customize) {
    // Unlike the fixture, this runs the start-up through to the process's end. `adjust` can arm a
    // failure on the fake platform before the start-up receives it, and `customize` changes the
    // builder.
    ShellOptions options;
    options.customize = std::move(customize);
    return run_shell_until_exit(
        [adjust] {
            auto platform = std::make_unique<FakePlatform>();
            adjust(*platform);
            return platform;
        },
        options);
}

TEST(StartupFatal, ASetupStepErrorEndsTheProcessWith101) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        run_with([](FakePlatform&) {},
                 [](ShellBuilder& builder) {
                     builder.install_setup_step(
                         [](Application&) { return Result<void>(make_error("boom")); });
                 }),
        ::testing::ExitedWithCode(101),
        "^fatal error in thread 'main' at [^\n]*run_cycle.cpp:[0-9]+:\nFailed to setup app: "
        "error encountered during setup hook: boom\n$");
}

TEST(StartupFatal, AWindowThatCannotBeBuiltFailsTheSetupStep) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The builder is left as it is, so the window comes from the set-up step the start-up brings
    // along. Its error takes the same route as that of an installed step.
    EXPECT_EXIT(run_with([](FakePlatform& p) { p.fail_window_creation = "no display"; },
                         [](ShellBuilder&) {}),
                ::testing::ExitedWithCode(101),
                "Failed to setup app: error encountered during setup hook: no display\n$");
}

TEST(StartupFatal, AnApplicationBuildErrorEndsTheProcessWith101) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The menu is installed before the loop runs, so this failure is reported from the start-up
    // with its own wording, not as a set-up error.
    EXPECT_EXIT(
        run_with([](FakePlatform& p) { p.fail_menu_install = "menu broke"; }, [](ShellBuilder&) {}),
        ::testing::ExitedWithCode(101),
        "^fatal error in thread 'main' at [^\n]*startup.cpp:[0-9]+:\nerror while running Tallyhop: "
        "menu "
        "broke\n$");
}

TEST(StartupFatal, AnUnparsableSiteAddressIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_with([](FakePlatform&) {},
                         [](ShellBuilder& builder) {
                             // The space in the host makes the address invalid. The process ends
                             // inside `create_main_window`: the message starts its own line,
                             // without the "Failed to setup app" prefix that a returned error
                             // would get.
                             builder.install_setup_step([](Application& app) {
                                 return create_main_window(
                                     app, "https://exa mple.com/",
                                     [](std::string_view) { return Result<void>{}; });
                             });
                         }),
                ::testing::ExitedWithCode(101), "\nvalid app url: [^\n]+\n$");
}

TEST(StartupFatal, TheEntryPointEndsTheProcessWithTheRunsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_shell(
                    [] {
                        auto platform = std::make_unique<FakePlatform>();
                        // Queued before the application exists. The task runs once the loop does,
                        // and it relies on the set-up step having created "main" by then, since it
                        // uses the window without a null check.
                        platform->post_to_main(
                            [p = platform.get()] { p->window("main")->request_close(); });
                        return platform;
                    },
                    {.build_config = {},
                     .customize =
                         [](ShellBuilder& builder) {
                             builder.install_setup_step([](Application& app) {
                                 return create_main_window(
                                     app, build::site_url,
                                     [](std::string_view) { return Result<void>{}; });
                             });
                         },
                     .grants = {}}),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tallyhop::app
