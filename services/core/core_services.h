// The core services in the order the application registers them: path, event, window, webview,
// app, resources, image, menu.
#pragma once

#include <memory>
#include <vector>

#include "services/service.h"
#include "services/service_context.h"

namespace tallyhop::services {

std::vector<std::unique_ptr<Service>> make_core_services(ServiceContext& app);

}  // namespace tallyhop::services
