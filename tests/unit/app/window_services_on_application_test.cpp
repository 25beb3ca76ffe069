/*
 * Sends commands to the window and webview services and compares the JSON answers with state set
 * by hand on fake windows. A test writes to a fake window or the fake platform, sends a command
 * through the `window` or `webview` helper, and unpacks the answer with `ok` or `error`. A command
 * without a label concerns "main", and a label picks another window. Changes to the fake state
 * show in the next answer, so one test can go through several cases.
 */
#include "services/core/window_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_application_fixture.h"
#include "services/service_test_support.h"

namespace tallyhop::services {
namespace {

using app::Application;
using platform::fake::FakeWindow;
using test::TestCall;

// The window and webview services on an application over the fake platform, with two windows,
// "main" and "second"; the loop runs on a thread of its own so that the commands' main-thread
// work completes.
class WindowServiceTest : public ::tallyhop::test::FakeApplicationTest {
protected:
    // The base fixture is constructed first, so the application and its loop are ready when the
    // windows are opened here.
    WindowServiceTest() {
        main = open("main", "Tallyhop");
        second = open("second", "Second");
        m_windows = std::make_unique<WindowService>(*m_app);
        m_webviews = std::make_unique<WebviewService>(*m_app);
    }

    FakeWindow* open(const std::string& label, const std::string& title) {
        // Creation and registration happen on the main thread. Capturing by reference is fine,
        // because the call returns only after the lambda has run. The lookup at the end gives the
        // window back as a FakeWindow, whose state the tests can set.
        auto window = m_app->run_on_main([&]() -> FakeWindow* {
            platform::MainWindowSpec window_spec;
            window_spec.label = label;
            window_spec.title = title;
            auto created = m_platform->create_window(window_spec, {}, {});
            m_app->windows().add(**created);
            return m_platform->window(label);
        });
        return *window;
    }
    test::Answer window(std::string command, nlohmann::json body = nlohmann::json::object()) {
        TestCall c("window", std::move(command), std::move(body));
        return c.run(*m_windows);
    }
    test::Answer webview(std::string command, nlohmann::json body = nlohmann::json::object()) {
        TestCall c("webview", std::move(command), std::move(body));
        return c.run(*m_webviews);
    }
    static nlohmann::json ok(const test::Answer& answer) {
        EXPECT_FALSE(answer.error) << answer.json;
        // On an unexpected error a marker value is returned, so the caller's comparison fails too
        // and the test carries on with its remaining cases.
        return answer.error ? nlohmann::json("<error>") : answer.value();
    }
    static std::string error(const test::Answer& answer) {
        EXPECT_TRUE(answer.error) << answer.json;
        return answer.error ? answer.value().get<std::string>() : "<no error>";
    }

    FakeWindow* main = nullptr;
    FakeWindow* second = nullptr;
    // The services hold a reference to the application. As members of the derived class they are
    // destroyed before the base fixture's, so they go before the application does.
    std::unique_ptr<WindowService> m_windows;
    std::unique_ptr<WebviewService> m_webviews;
};

TEST_F(WindowServiceTest, GettersAnswerTheWindowsState) {
    auto& state = main->fake_state();
    // Inner and outer values differ on purpose, so an answer taken from the wrong field is
    // noticed. Sizes come back as physical pixels: with a scale factor of 2 the width is still
    // 1600, not 800. Flags not set here are answered with the fake's defaults.
    state.inner_size = {1600, 1200};
    state.outer_size = {1600, 1274};
    state.inner_position = {20, 74};
    state.outer_position = {20, 0};
    state.scale_factor = 2;
    state.focused = true;
    state.maximizable = false;
    state.always_on_top = true;
    state.theme = platform::Theme::dark;
    struct Case {
        const char* command;
        nlohmann::json result;
    };
    for (const Case& c : std::vector<Case>{
             {"scale_factor", 2.0},
             {"inner_size", {{"width", 1600}, {"height", 1200}}},
             {"outer_size", {{"width", 1600}, {"height", 1274}}},
             {"inner_position", {{"x", 20}, {"y", 74}}},
             {"outer_position", {{"x", 20}, {"y", 0}}},
             {"is_fullscreen", false},
             {"is_minimized", false},
             {"is_maximized", false},
             {"is_focused", true},
             {"is_decorated", true},
             {"is_resizable", true},
             {"is_maximizable", false},
             {"is_minimizable", true},
             {"is_closable", true},
             {"is_visible", true},
             {"is_enabled", true},
             {"is_always_on_top", true},
             {"title", "Tallyhop"},
             {"theme", "dark"},
             {"activity_name", nullptr},
             {"scene_identifier", nullptr},
         }) {
        EXPECT_EQ(ok(window(c.command)), c.result) << c.command;
    }
    // "label" picks another window; without it the calling window answers.
    EXPECT_EQ(ok(window("title", {{"label", "second"}})), "Second");
    EXPECT_EQ(ok(window("get_all_windows")), (nlohmann::json{"main", "second"}));
}

TEST_F(WindowServiceTest, UnknownLabelsAndBadArgumentsAreErrors) {
    for (const char* command : {"title", "inner_size", "is_focused", "current_monitor",
                                "internal_toggle_maximize", "start_dragging"}) {
        EXPECT_EQ(error(window(command, {{"label", "nope"}})), "window not found: nope") << command;
    }
    // Bad arguments are reported by field name, whether the field has the wrong type or is
    // missing. The text "1" is not converted to a number.
    EXPECT_NE(error(window("title", {{"label", 7}})).find("label"), std::string::npos);
    EXPECT_NE(error(window("monitor_from_point", {{"x", 1}})).find("y"), std::string::npos);
    EXPECT_NE(error(window("monitor_from_point", {{"x", "1"}, {"y", 1}})).find("x"),
              std::string::npos);
    EXPECT_EQ(error(window("set_title", {{"title", "x"}})), "Command set_title not found");
    EXPECT_EQ(ok(window("title")), "Tallyhop");  // nothing changed
}

TEST_F(WindowServiceTest, Monitors) {
    // Without monitors the single lookups answer null and the list is empty; none of this is an
    // error.
    EXPECT_EQ(ok(window("primary_monitor")), nullptr);
    EXPECT_EQ(ok(window("available_monitors")), nlohmann::json::array());
    EXPECT_EQ(ok(window("current_monitor")), nullptr);
    // The two monitors sit side by side: DP-1 covers x from 0 up to 1920, DP-2 from 1920 up to
    // 1920 + 3840 = 5760. The first in the list answers as the primary one.
    const platform::Monitor left{"DP-1", {1920, 1080}, {0, 0}, 1};
    const platform::Monitor right{"DP-2", {3840, 2160}, {1920, 0}, 2};
    m_platform->fake_monitors = {left, right};
    main->monitor = right;
    const nlohmann::json right_json = {{"name", "DP-2"},
                                       {"size", {{"width", 3840}, {"height", 2160}}},
                                       {"position", {{"x", 1920}, {"y", 0}}},
                                       {"scaleFactor", 2.0}};
    EXPECT_EQ(ok(window("primary_monitor"))["name"], "DP-1");
    EXPECT_EQ(ok(window("available_monitors")).size(), 2u);
    EXPECT_EQ(ok(window("available_monitors"))[1], right_json);
    EXPECT_EQ(ok(window("current_monitor")), right_json);
    // The second window has been given no monitor, so it answers null although the platform has
    // two.
    EXPECT_EQ(ok(window("current_monitor", {{"label", "second"}})), nullptr);
    struct Point {
        double x, y;
        nlohmann::json name;
    };
    // Left and top edges belong to a monitor, right and bottom edges do not: 1919 is still DP-1,
    // 1920 is DP-2, 5759.5 is inside and 5760 is out. Heights count separately, so y = 1080 lies
    // below DP-1 but within DP-2, which is 2160 high.
    for (const Point& p : std::vector<Point>{{0, 0, "DP-1"},
                                             {1919, 1079, "DP-1"},
                                             {1920, 0, "DP-2"},
                                             {5759.5, 2159, "DP-2"},
                                             {1920, 1080, "DP-2"},
                                             {100, 1080, nullptr},
                                             {-1, 0, nullptr},
                                             {5760, 0, nullptr}}) {
        auto answer = ok(window("monitor_from_point", {{"x", p.x}, {"y", p.y}}));
        EXPECT_EQ(answer.is_null() ? nlohmann::json(nullptr) : answer["name"], p.name)
            << p.x << "," << p.y;
    }
}

TEST_F(WindowServiceTest, CursorPosition) {
    // An unknown cursor position is an error, unlike an unknown monitor, which is null. Negative
    // coordinates are valid and pass through unchanged.
    EXPECT_EQ(error(window("cursor_position")), "the cursor position is not available");
    m_platform->fake_cursor = platform::PhysicalPosition{-5, 300};
    EXPECT_EQ(ok(window("cursor_position")), (nlohmann::json{{"x", -5}, {"y", 300}}));
}

TEST_F(WindowServiceTest, InternalToggleMaximizeOnlyWhenResizableAndMaximizable) {
    EXPECT_EQ(ok(window("internal_toggle_maximize")), nullptr);
    EXPECT_EQ(ok(window("is_maximized")), true);
    EXPECT_EQ(ok(window("internal_toggle_maximize")), nullptr);
    EXPECT_EQ(ok(window("is_maximized")), false);
    EXPECT_EQ(ok(window("is_maximized", {{"label", "second"}})), false);
    // Each round switches off exactly one of the two flags. The command still answers null without
    // an error, but the window must stay unmaximized, so both flags are needed for the toggle to
    // act.
    for (bool resizable : {false, true}) {
        main->fake_state().resizable = resizable;
        main->fake_state().maximizable = !resizable;
        EXPECT_EQ(ok(window("internal_toggle_maximize")), nullptr);
        EXPECT_EQ(ok(window("is_maximized")), false) << "resizable " << resizable;
    }
    ok(window("internal_toggle_maximize", {{"label", "second"}}));
    EXPECT_TRUE(second->state().maximized);
    EXPECT_EQ(ok(window("start_dragging")), nullptr);
}

TEST_F(WindowServiceTest, WebviewCommands) {
    // The webview reports the inner size and position of its window, which is why only the inner
    // values are set.
    main->fake_state().inner_size = {800, 600};
    main->fake_state().inner_position = {10, 40};
    second->fake_state().inner_size = {300, 200};
    EXPECT_EQ(ok(webview("get_all_webviews")),
              nlohmann::json::parse(R"([{"label": "main", "windowLabel": "main"},
                                        {"label": "second", "windowLabel": "second"}])"));
    EXPECT_EQ(ok(webview("webview_size")), (nlohmann::json{{"width", 800}, {"height", 600}}));
    EXPECT_EQ(ok(webview("webview_position")), (nlohmann::json{{"x", 10}, {"y", 40}}));
    EXPECT_EQ(ok(webview("webview_size", {{"label", "second"}})),
              (nlohmann::json{{"width", 300}, {"height", 200}}));
    EXPECT_EQ(error(webview("webview_size", {{"label", "nope"}})), "window not found: nope");
    EXPECT_NE(error(webview("webview_position", {{"label", false}})).find("label"),
              std::string::npos);
    EXPECT_EQ(ok(webview("internal_toggle_devtools")), nullptr);
    EXPECT_EQ(ok(webview("print")), nullptr);
    // The list shows one print and nothing from the devtools call before it, and the second
    // window's webview stays untouched.
    EXPECT_EQ(main->fake_webview().actions, std::vector<std::string>{"print"});
    EXPECT_TRUE(second->fake_webview().actions.empty());
    // Here `{}` makes a null body, not the empty object of the default argument. The unknown
    // command is reported all the same.
    EXPECT_EQ(error(webview("set_webview_size", {})), "Command set_webview_size not found");
}

}  // namespace
}  // namespace tallyhop::services
