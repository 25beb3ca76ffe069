#include "services/core/window_service.h"

#include <embedded/services_scripts.h>

#include "base/task_runner.h"
#include "bridge/shell_events.h"
#include "config/build_settings.h"
#include "ipc/arguments.h"
#include "services/page_script.h"
#include "services/service_context.h"

namespace tallyhop::services {
namespace {

using platform::WindowState;
using Getter = std::function<nlohmann::json(const WindowState&)>;

nlohmann::json size_json(const platform::PhysicalSize& size) {
    return {{"width", size.width}, {"height", size.height}};
}
nlohmann::json position_json(const platform::PhysicalPosition& position) {
    return {{"x", position.x}, {"y", position.y}};
}
// No monitor becomes JSON null, so callers can pass an optional straight through.
nlohmann::json monitor_json(const std::optional<platform::Monitor>& monitor) {
    if (!monitor) {
        return nullptr;
    }
    return {{"name", monitor->name},
            {"size", size_json(monitor->size)},
            {"position", position_json(monitor->position)},
            {"scaleFactor", monitor->scale_factor}};
}

Result<std::string> label_argument(const ipc::Invocation& inv) {
    auto label = TRY(ipc::optional_string(inv, "label"));
    return label.value_or(inv.window_label);
}

Error no_window(const std::string& label) {
    return make_error("window not found: " + label);
}

// Runs `work` with the window on the main thread.
Result<nlohmann::json> with_window(
    ServiceContext& app, const ipc::Invocation& inv,
    const std::function<Result<nlohmann::json>(platform::Window&)>& work) {
    auto label = TRY(label_argument(inv));
    return app.run_on_main([&]() -> Result<nlohmann::json> {
        auto* window = app.find_window(label);
        return window ? work(*window) : no_window(label);
    });
}

// Maps command names to functions that pick one value out of a window's state. The constructor
// registers a command for each row, so a new read-only property needs only a new row here. The
// table is built once, on first use.
const std::vector<std::pair<std::string, Getter>>& state_getters() {
    static const std::vector<std::pair<std::string, Getter>> getters{
        {"scale_factor", [](const WindowState& s) { return nlohmann::json(s.scale_factor); }},
        {"inner_position", [](const WindowState& s) { return position_json(s.inner_position); }},
        {"outer_position", [](const WindowState& s) { return position_json(s.outer_position); }},
        {"inner_size", [](const WindowState& s) { return size_json(s.inner_size); }},
        {"outer_size", [](const WindowState& s) { return size_json(s.outer_size); }},
        {"is_fullscreen", [](const WindowState& s) { return nlohmann::json(s.fullscreen); }},
        {"is_minimized", [](const WindowState& s) { return nlohmann::json(s.minimized); }},
        {"is_maximized", [](const WindowState& s) { return nlohmann::json(s.maximized); }},
        {"is_focused", [](const WindowState& s) { return nlohmann::json(s.focused); }},
        {"is_decorated", [](const WindowState& s) { return nlohmann::json(s.decorated); }},
        {"is_resizable", [](const WindowState& s) { return nlohmann::json(s.resizable); }},
        {"is_maximizable", [](const WindowState& s) { return nlohmann::json(s.maximizable); }},
        {"is_minimizable", [](const WindowState& s) { return nlohmann::json(s.minimizable); }},
        {"is_closable", [](const WindowState& s) { return nlohmann::json(s.closable); }},
        {"is_visible", [](const WindowState& s) { return nlohmann::json(s.visible); }},
        {"is_enabled", [](const WindowState& s) { return nlohmann::json(s.enabled); }},
        {"is_always_on_top", [](const WindowState& s) { return nlohmann::json(s.always_on_top); }},
        {"title", [](const WindowState& s) { return nlohmann::json(s.title); }},
        {"theme", [](const WindowState& s) { return nlohmann::json(bridge::theme_name(s.theme)); }},
    };
    return getters;
}

// The lambda returns the list by value, so callers can go through it after leaving the main
// thread.
Result<std::vector<platform::Monitor>> monitors_of(ServiceContext& app) {
    return app.run_on_main([&app] { return app.platform().monitors(); });
}

// The left and top edges belong to the monitor, the right and bottom ones do not, so side-by-side
// monitors never both claim a point. One at x 0 with width 1920 covers 0 to 1919; x 1920 falls to
// its neighbour. The sums are made in 64 bits so that they cannot overflow.
bool contains(const platform::Monitor& monitor, std::int64_t x, std::int64_t y) {
    return x >= monitor.position.x && y >= monitor.position.y &&
           x < monitor.position.x + std::int64_t{monitor.size.width} &&
           y < monitor.position.y + std::int64_t{monitor.size.height};
}

}  // namespace

WindowService::WindowService(ServiceContext& app) : CommandService(app.tasks()), m_app(app) {
    for (const auto& entry : state_getters()) {
        add_command(entry.first, [this, getter = entry.second](const ipc::Invocation& inv) {
            return with_window(m_app, inv, [&](platform::Window& window) {
                return Result<nlohmann::json>(getter(window.state()));
            });
        });
    }
    add_command("get_all_windows", [this](const ipc::Invocation&) -> Result<nlohmann::json> {
        return m_app.run_on_main([this] {
            nlohmann::json labels = nlohmann::json::array();
            for (auto* window : m_app.open_windows()) {
                labels.push_back(window->label());
            }
            return labels;
        });
    });
    add_command("current_monitor", [this](const ipc::Invocation& inv) {
        return with_window(m_app, inv, [](platform::Window& window) {
            return Result<nlohmann::json>(monitor_json(window.current_monitor()));
        });
    });
    add_command("primary_monitor", [this](const ipc::Invocation&) -> Result<nlohmann::json> {
        auto monitors = TRY(monitors_of(m_app));
        return monitors.empty() ? nlohmann::json(nullptr) : monitor_json(monitors.front());
    });
    add_command("available_monitors", [this](const ipc::Invocation&) -> Result<nlohmann::json> {
        auto monitors = TRY(monitors_of(m_app));
        nlohmann::json list = nlohmann::json::array();
        for (const auto& monitor : monitors) {
            list.push_back(monitor_json(monitor));
        }
        return list;
    });
    add_command("monitor_from_point", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto x = TRY(ipc::required<double>(inv, "x"));
        auto y = TRY(ipc::required<double>(inv, "y"));
        auto monitors = TRY(monitors_of(m_app));
        for (const auto& monitor : monitors) {
            if (contains(monitor, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y))) {
                return monitor_json(monitor);
            }
        }
        return nlohmann::json(nullptr);
    });
    add_command("cursor_position", [this](const ipc::Invocation&) -> Result<nlohmann::json> {
        auto position =
            TRY(m_app.run_on_main([this] { return m_app.platform().cursor_position(); }));
        if (!position) {
            return make_error("the cursor position is not available");
        }
        return position_json(*position);
    });
    // Only meaningful on iOS.
    add_command("activity_name", [](const ipc::Invocation&) -> Result<nlohmann::json> {
        return nlohmann::json(nullptr);
    });
    add_command("scene_identifier", [](const ipc::Invocation&) -> Result<nlohmann::json> {
        return nlohmann::json(nullptr);
    });
    add_command("internal_toggle_maximize", [this](const ipc::Invocation& inv) {
        return with_window(m_app, inv, [](platform::Window& window) {
            auto state = window.state();
            if (state.resizable && state.maximizable) {
                window.toggle_maximize();
            }
            return Result<nlohmann::json>(nlohmann::json(nullptr));
        });
    });
    add_command("start_dragging", [this](const ipc::Invocation& inv) {
        return with_window(m_app, inv, [](platform::Window& window) {
            window.start_dragging();
            return Result<nlohmann::json>(nlohmann::json(nullptr));
        });
    });
}

std::string WindowService::page_script() const {
    // The values are inserted as quoted JSON strings, so the script must use the placeholders
    // bare, without quotes of its own.
    return fill_page_script(embedded::drag_region_js,
                            {{"__DRAG_REGION_ATTRIBUTE__", std::string(drag_region_attribute)},
                             {"__OS_NAME__", std::string(build::os_name)}});
}

// Window-bound commands here reuse with_window, so their "label" argument is looked up as a
// window's label, and it defaults to the calling window.
WebviewService::WebviewService(ServiceContext& app) : CommandService(app.tasks()), m_app(app) {
    add_command("get_all_webviews", [this](const ipc::Invocation&) -> Result<nlohmann::json> {
        return m_app.run_on_main([this] {
            nlohmann::json list = nlohmann::json::array();
            for (auto* window : m_app.open_windows()) {
                // Each open window contributes one entry, since a window holds a single web view.
                // Both labels are read from the web view itself.
                list.push_back({{"label", window->webview().label()},
                                {"windowLabel", window->webview().window_label()}});
            }
            return list;
        });
    });
    // The web view fills its window, so its position and size are the window's inner ones.
    add_command("webview_position", [this](const ipc::Invocation& inv) {
        return with_window(m_app, inv, [](platform::Window& window) {
            return Result<nlohmann::json>(position_json(window.state().inner_position));
        });
    });
    add_command("webview_size", [this](const ipc::Invocation& inv) {
        return with_window(m_app, inv, [](platform::Window& window) {
            return Result<nlohmann::json>(size_json(window.state().inner_size));
        });
    });
    // Developer tools are not built into this shell.
    add_command("internal_toggle_devtools", [](const ipc::Invocation&) -> Result<nlohmann::json> {
        return nlohmann::json(nullptr);
    });
    // The page gets null once the print call returns; no outcome of the printing is passed on.
    add_command("print", [this](const ipc::Invocation& inv) {
        return with_window(m_app, inv, [](platform::Window& window) {
            window.webview().print();
            return Result<nlohmann::json>(nlohmann::json(nullptr));
        });
    });
}

std::string WebviewService::page_script() const {
    // No placeholders are passed, so only the bridge object's name is filled in.
    return fill_page_script(embedded::webview_print_js);
}

}  // namespace tallyhop::services
