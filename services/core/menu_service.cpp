#include "services/core/menu_service.h"

#include <array>

#include "app/application.h"
#include "app/default_menu.h"
#include "bridge/command_arguments.h"
#include "services/core/image_resource.h"
#include "services/core/typed_arguments.h"

namespace tallyhop::services {
namespace {

constexpr std::array<std::string_view, 5> item_kinds{"MenuItem", "Check", "Predefined", "Submenu",
                                                     "Icon"};

Result<std::shared_ptr<MenuItemResource>> item_argument(const Invocation& inv,
                                                        ResourceTable& resources, bool check_kind) {
    auto rid = required_u32(inv, "rid");
    if (!rid) {
        return rid.error();
    }
    auto item = resources.get<MenuItemResource>(*rid);
    if (!item || !check_kind) {
        return item;
    }
    auto kind = bridge::required_string(inv, "kind");
    if (!kind) {
        return kind.error();
    }
    const auto actual = (*item)->get().kind;
    if (*kind != actual) {
        return make_error("menu item " + std::to_string(*rid) + " is a " + actual + ", not a " +
                          *kind);
    }
    return item;
}

Result<MenuItemResource::State> new_item_state(const Invocation& inv) {
    auto kind = bridge::required_string(inv, "kind");
    if (!kind) {
        return kind.error();
    }
    if (std::find(item_kinds.begin(), item_kinds.end(), *kind) == item_kinds.end()) {
        return make_error(bridge::invalid_args_message("kind", inv.command,
                                                       "unknown menu item kind `" + *kind + "`"));
    }
    auto options = bridge::optional<nlohmann::json>(inv, "options");
    if (!options) {
        return options.error();
    }
    const nlohmann::json opts = options->value_or(nlohmann::json::object());
    MenuItemResource::State state;
    state.kind = *kind;
    state.id = std::to_string(app::next_menu_id());
    try {
        state.text = opts.value("text", std::string());
        state.enabled = opts.value("enabled", true);
        if (state.kind == "Check") {
            state.checked = opts.value("checked", false);
        }
        if (opts.contains("accelerator") && !opts["accelerator"].is_null()) {
            state.accelerator = opts["accelerator"].get<std::string>();
        }
        if (state.kind == "Predefined") {
            auto role = app::role_from_name(opts.value("item", std::string()));
            if (!role) {
                return make_error(bridge::invalid_args_message("options", inv.command,
                                                               "unknown predefined menu item"));
            }
            state.text = app::role_label(*role, "");
        }
    } catch (const nlohmann::json::exception& e) {
        return make_error(
            bridge::invalid_args_message("options", inv.command, bridge::json_reader_message(e)));
    }
    return state;
}

Result<nlohmann::json> null_result() {
    return nlohmann::json(nullptr);
}

}  // namespace

MenuService::MenuService(Application& app)
    : CommandService(app.tasks()), m_app(app), m_resources(app.resources()) {
    add_command("new", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto state = new_item_state(inv);
        if (!state) {
            return state.error();
        }
        return nlohmann::json(
            m_resources.add(std::make_shared<MenuItemResource>(std::move(state).value())));
    });
    add_command("create_default", [this](const Invocation&) { return create_default(); });
    add_command("set_as_app_menu", [this](const Invocation& inv) { return set_as_app_menu(inv); });
    // The application's Window and Help menus are an AppKit registration; elsewhere the
    // submenu is only checked.
    for (const char* command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}) {
        add_command(command, [this](const Invocation& inv) -> Result<nlohmann::json> {
            auto item = item_argument(inv, m_resources, false);
            if (!item) {
                return item.error();
            }
            if ((*item)->get().kind != "Submenu") {
                return make_error("menu item is not a Submenu");
            }
            return null_result();
        });
    }
    add_item_commands();
}

void MenuService::add_item_commands() {
    auto getter = [this](std::string name, bool check_kind, auto read) {
        add_command(std::move(name),
                    [this, check_kind, read](const Invocation& inv) -> Result<nlohmann::json> {
                        auto item = item_argument(inv, m_resources, check_kind);
                        if (!item) {
                            return item.error();
                        }
                        return read((*item)->get());
                    });
    };
    getter("text", true, [](const MenuItemResource::State& s) -> Result<nlohmann::json> {
        return nlohmann::json(s.text);
    });
    getter("is_enabled", true, [](const MenuItemResource::State& s) -> Result<nlohmann::json> {
        return nlohmann::json(s.enabled);
    });
    getter("is_checked", false, [](const MenuItemResource::State& s) -> Result<nlohmann::json> {
        if (!s.checked) {
            return make_error("menu item is not a Check item");
        }
        return nlohmann::json(*s.checked);
    });

    add_command("set_text", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto item = item_argument(inv, m_resources, true);
        auto text = item ? bridge::required_string(inv, "text") : Result<std::string>(item.error());
        if (!text) {
            return text.error();
        }
        (*item)->update([&](auto& s) { s.text = *text; });
        return null_result();
    });
    add_command("set_enabled", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto item = item_argument(inv, m_resources, true);
        auto enabled = item ? bridge::required<bool>(inv, "enabled") : Result<bool>(item.error());
        if (!enabled) {
            return enabled.error();
        }
        (*item)->update([&](auto& s) { s.enabled = *enabled; });
        return null_result();
    });
    add_command("set_checked", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto item = item_argument(inv, m_resources, false);
        auto checked = item ? bridge::required<bool>(inv, "checked") : Result<bool>(item.error());
        if (!checked) {
            return checked.error();
        }
        if (!(*item)->get().checked) {
            return make_error("menu item is not a Check item");
        }
        (*item)->update([&](auto& s) { s.checked = *checked; });
        return null_result();
    });
    add_command("set_accelerator", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto item = item_argument(inv, m_resources, true);
        if (!item) {
            return item.error();
        }
        auto accelerator = bridge::optional_string(inv, "accelerator");
        if (!accelerator) {
            return accelerator.error();
        }
        (*item)->update([&](auto& s) { s.accelerator = *accelerator; });
        return null_result();
    });
    add_command("set_icon", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto item = item_argument(inv, m_resources, true);
        if (!item) {
            return item.error();
        }
        auto icon = optional_u32(inv, "icon");
        if (!icon) {
            return icon.error();
        }
        if (*icon) {
            if (auto image = m_resources.get<ImageResource>(**icon); !image) {
                return image.error();
            }
        }
        (*item)->update([&](auto& s) { s.icon = *icon; });
        return null_result();
    });
}

Result<nlohmann::json> MenuService::create_default() {
    auto menu = m_app.run_on_main([this] {
        return app::build_default_menu(m_app.config(), m_app.platform().application_display_name());
    });
    if (!menu) {
        return menu.error();
    }
    const std::string id = menu->id;
    const auto rid = m_resources.add(std::make_shared<MenuResource>(std::move(menu).value()));
    return nlohmann::json{{"rid", rid}, {"id", id}};
}

Result<nlohmann::json> MenuService::set_as_app_menu(const Invocation& inv) {
    auto rid = required_u32(inv, "rid");
    if (!rid) {
        return rid.error();
    }
    auto menu = m_resources.get<MenuResource>(*rid);
    if (!menu) {
        return menu.error();
    }
    auto installed = m_app.run_on_main([this, copy = (*menu)->copy()]() mutable {
        return app::install_application_menu(m_app.platform(), m_app.menus(), std::move(copy));
    });
    if (!installed) {
        return installed.error();
    }
    return null_result();
}

}  // namespace tallyhop::services
