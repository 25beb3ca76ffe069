/*
 * Gathers the parts that must exist before the application does, and hands the services and the
 * set-up step over by move, leaving the builder valid.
 */
#include "app/shell_builder.h"

#include <algorithm>

namespace tallyhop::app {

Result<ShellBuilder> ShellBuilder::create() {
    auto key = TRY(bridge::InvokeKey::generate());
    return ShellBuilder(std::move(key));
}

ShellBuilder::ShellBuilder(bridge::InvokeKey key)
    : m_invoke_key(std::move(key)), m_setup_step([](Application&) { return Result<void>{}; }) {}

void ShellBuilder::register_service(std::unique_ptr<services::Service> service) {
    // Erasing first means a replacement moves to the end of the order, not into the old service's
    // place.
    std::erase_if(m_services,
                  [&](const auto& registered) { return registered->name() == service->name(); });
    m_services.push_back(std::move(service));
}

std::vector<std::unique_ptr<services::Service>> ShellBuilder::take_services() {
    return std::exchange(m_services, {});
}

SetupStep ShellBuilder::take_setup_step() {
    return std::exchange(m_setup_step, [](Application&) { return Result<void>{}; });
}

}  // namespace tallyhop::app
