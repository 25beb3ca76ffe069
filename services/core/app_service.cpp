/*
 * Registers the app's commands in the constructor and leaves running them to the base class. Fixed
 * facts are captured as ready JSON values; the show, hide and icon commands go back to the service
 * for its controls and its icon; the rest check their arguments and change nothing.
 */
#include "services/core/app_service.h"

#include "ipc/arguments.h"
#include "services/core/bundle_type.h"
#include "services/core/image_resource.h"

namespace tallyhop::services {
namespace {

// The captured value is const inside the lambda, so each call returns a copy and the command can
// be answered again and again.
CommandService::Command constant(nlohmann::json value) {
    return [value = std::move(value)](const ipc::Invocation&) -> Result<nlohmann::json> {
        return value;
    };
}

}  // namespace

AppService::AppService(TaskRunner& tasks, ResourceTable& resources, AppFacts facts,
                       AppControls controls)
    : CommandService(tasks),
      m_resources(resources),
      m_facts(std::move(facts)),
      m_controls(std::move(controls)) {
    // Reads m_facts, since facts has been moved from by now. The values are copied here, so a
    // later change to m_facts would not show.
    add_command("version", constant(m_facts.version));
    add_command("name", constant(m_facts.name));
    add_command("tallyhop_version", constant(std::string(tallyhop_version)));
    add_command("identifier", constant(m_facts.identifier));
    add_command("bundle_type", constant(bundle_type()));
    add_command("supports_multiple_windows", constant(true));
    // "register_listener" and "remove_listener" have no handler here: they end as unknown
    // commands, as on macOS.
    for (bool visible : {true, false}) {
        // The lambda keeps the service's address, so the service must not move or go away while a
        // command can run; visible is copied because the loop variable ends with its pass.
        add_command(visible ? "app_show" : "app_hide",
                    [this, visible](const ipc::Invocation&) -> Result<nlohmann::json> {
                        // The control may be left empty; the command then still succeeds with
                        // null.
                        if (m_controls.set_visible) {
                            m_controls.set_visible(visible);
                        }
                        return nlohmann::json(nullptr);
                    });
    }
    add_command("default_window_icon",
                [this](const ipc::Invocation&) { return default_window_icon(); });
    add_command("set_app_theme", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        // The window follows the system appearance; the value is checked and kept by nobody.
        auto theme = TRY(ipc::optional_string(inv, "theme"));
        if (theme && *theme != "light" && *theme != "dark") {
            return make_error(ipc::invalid_args_message(
                "theme", inv.command,
                "unknown variant `" + *theme + "`, expected `light` or `dark`"));
        }
        return nlohmann::json(nullptr);
    });
    add_command("set_dock_visibility", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        // There is no Dock on Linux; the argument is still checked.
        TRY(ipc::required<bool>(inv, "visible"));
        return nlohmann::json(nullptr);
    });
    add_command("fetch_data_store_identifiers", constant(nlohmann::json::array()));
    add_command("remove_data_store", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        // Only the default data store exists, and it has no identifier.
        TRY(ipc::required_bytes(inv, "uuid"));
        return make_error("data store not found");
    });
}

Result<nlohmann::json> AppService::default_window_icon() const {
    if (!m_facts.default_window_icon) {
        return make_error("no default window icon");
    }
    const auto& icon = *m_facts.default_window_icon;
    // Copies the pixels, leaving the icon in place for the next call; each successful call adds
    // another image to the table.
    auto image =
        TRY(ImageResource::create({icon.rgba.begin(), icon.rgba.end()}, icon.width, icon.height));
    return nlohmann::json(m_resources.add(std::make_shared<ImageResource>(std::move(image))));
}

}  // namespace tallyhop::services
