// The settings with which the main window is created.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::platform {

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };

struct LogicalSize {
    double width = 0;
    double height = 0;
};
struct LogicalPosition {
    double x = 0;
    double y = 0;
};

struct MainWindowSpec {
    std::string label;
    std::string url;  // an external address, loaded from the network unchanged
    std::string title;
    double width = 800;
    double height = 600;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<LogicalPosition> position;  // absent: centred on the main screen
    std::optional<LogicalSize> prevent_overflow;
    bool resizable = true;
    bool minimizable = true;
    bool maximizable = true;
    bool closable = true;
    bool decorations = true;
    TitleBarStyle title_bar_style = TitleBarStyle::visible;
    bool shadow = true;
    bool visible = true;
    bool focus = true;
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool transparent = false;
    bool content_protected = false;
    bool visible_on_all_workspaces = false;
    std::optional<std::string> background_color;
    std::optional<Theme> theme;  // absent: follows the system appearance
    std::string user_agent;
    bool incognito = false;
    bool devtools = false;
    bool drag_drop_enabled = true;
    // Decides every navigation of the web view, in every frame: true to allow.
    std::function<bool(std::string_view url_text)> navigation_handler;
};

}  // namespace tallyhop::platform
