// The "menu" service: the default menu as a resource, installing a menu as the menu bar, the
// application's window and help menu registrations, and the commands of single items.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "app/application_menu.h"
#include "app/menu_registry.h"
#include "services/core/command_service.h"
#include "services/resource_table.h"

namespace tallyhop {
class Application;
}

namespace tallyhop::services {

// A whole menu (a menu bar) created by the page.
class MenuResource : public Resource {
public:
    explicit MenuResource(app::ApplicationMenu menu) : m_menu(std::move(menu)) {}
    app::ApplicationMenu copy() const {
        std::lock_guard lock(m_mutex);
        return m_menu;
    }

private:
    mutable std::mutex m_mutex;
    app::ApplicationMenu m_menu;
};

// One item created by the page. Kinds: "MenuItem", "Check", "Predefined", "Submenu", "Icon".
class MenuItemResource : public Resource {
public:
    struct State {
        std::string kind;
        std::string id;
        std::string text;
        bool enabled = true;
        std::optional<bool> checked;  // check items only
        std::optional<std::string> accelerator;
        std::optional<std::uint32_t> icon;  // an image resource id
    };

    explicit MenuItemResource(State state) : m_state(std::move(state)) {}

    State get() const {
        std::lock_guard lock(m_mutex);
        return m_state;
    }
    template <typename Change>
    void update(Change change) {
        std::lock_guard lock(m_mutex);
        change(m_state);
    }

private:
    mutable std::mutex m_mutex;
    State m_state;
};

// Arguments and results:
//   new {kind, options?: {text, enabled, checked, accelerator, item (role name, Predefined)}} ->
//   rid create_default -> {rid, id} set_as_app_menu {rid} -> null (installs a copy of the menu)
//   set_as_windows_menu_for_nsapp / set_as_help_menu_for_nsapp {rid of a Submenu item} -> null
//   text / set_text {rid, kind, text}; is_enabled / set_enabled {rid, kind, enabled}
//   is_checked / set_checked {rid, checked}; set_accelerator {rid, kind, accelerator: text|null}
//   set_icon {rid, kind, icon: image rid|null}
class MenuService : public CommandService {
public:
    explicit MenuService(Application& app);
    std::string_view name() const override { return "menu"; }

private:
    void add_item_commands();
    Result<nlohmann::json> create_default();
    Result<nlohmann::json> set_as_app_menu(const Invocation& inv);

    Application& m_app;
    ResourceTable& m_resources;
};

}  // namespace tallyhop::services
