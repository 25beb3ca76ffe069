/*
 * Builds the core services from the shell's context and returns them in a list the caller owns.
 * Several keep references to the context or its parts, so it must outlive them.
 */
#include "services/core/core_services.h"

#include "config/shell_config.h"
#include "services/core/app_service.h"
#include "services/core/event_service.h"
#include "services/core/image_service.h"
#include "services/core/menu_service.h"
#include "services/core/path_service.h"
#include "services/core/window_service.h"
#include "services/service_context.h"

namespace tallyhop::services {
namespace {

// Copies the facts out of the configuration once, when the services are made, so AppService needs
// no access to the configuration itself.
AppFacts app_facts(const config::ShellConfig& config) {
    const auto& identity = config.package_identity();
    return AppFacts{identity.name, identity.version.to_string(), config.identifier(),
                    config.default_window_icon()};
}

AppControls app_controls(ServiceContext& app) {
    // Commands run on worker threads, so the platform call is handed to the main thread. The
    // outcome of run_on_main is dropped, and app_show and app_hide answer null either way.
    return AppControls{[&app](bool visible) {
        // Nothing to show or hide once the loop has ended.
        (void)app.run_on_main([&app, visible] {
            if (visible) {
                app.platform().show_application();
            } else {
                app.platform().hide_application();
            }
        });
    }};
}

}  // namespace

std::vector<std::unique_ptr<Service>> make_core_services(ServiceContext& app) {
    std::vector<std::unique_ptr<Service>> services;
    // The identifier is fixed here, while environment variables are still looked up at each
    // resolve.
    services.push_back(std::make_unique<PathService>(
        app.tasks(), DirectoryEnvironment::from_process(app.config().identifier())));
    services.push_back(std::make_unique<EventService>(app.tasks(), app.events()));
    services.push_back(std::make_unique<WindowService>(app));
    services.push_back(std::make_unique<WebviewService>(app));
    services.push_back(std::make_unique<AppService>(app.tasks(), app.resources(),
                                                    app_facts(app.config()), app_controls(app)));
    services.push_back(std::make_unique<ResourcesService>(app.tasks(), app.resources()));
    services.push_back(std::make_unique<ImageService>(app.tasks(), app.resources()));
    services.push_back(std::make_unique<MenuService>(app));
    return services;
}

}  // namespace tallyhop::services
