// The core services in the order the application registers them: path, event, window, webview,
// app, resources, image, menu.
#pragma once

#include <memory>
#include <vector>

#include "services/service.h"

namespace tallyhop {
class Application;
}

namespace tallyhop::services {

std::vector<std::unique_ptr<Service>> make_core_services(Application& app);

}  // namespace tallyhop::services
