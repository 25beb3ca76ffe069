// The "app" service: the application's own data (name, version, identifier, package kind) and
// its application-wide switches.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "config/window_icon.h"
#include "services/command_service.h"
#include "services/resource_table.h"

namespace tallyhop::services {

// The shell's own version, as "tallyhop_version" reports it.
inline constexpr std::string_view tallyhop_version = "1.0.0";

struct AppFacts {
    std::string name;
    std::string version;
    std::string identifier;
    std::optional<config::WindowIcon> default_window_icon;
};

// What the service may change; each runs on the main thread when called.
struct AppControls {
    std::function<void(bool visible)> set_visible;  // app_show / app_hide
};

class AppService : public CommandService {
public:
    AppService(TaskRunner& tasks, ResourceTable& resources, AppFacts facts, AppControls controls);
    std::string_view name() const override { return "app"; }

private:
    Result<nlohmann::json> default_window_icon() const;

    ResourceTable& m_resources;
    AppFacts m_facts;
    AppControls m_controls;
};

}  // namespace tallyhop::services
