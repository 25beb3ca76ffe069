// The registered page services in registration order, guarded by one lock, and the dispatch of
// admitted calls to them with the "not found" answers. A service's command handler runs while the
// lock is held, so it must not look services up again.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/service.h"

namespace tallyhop::services {

class ServiceRegistry {
public:
    // Adds the service; one already registered under the same name is replaced in its place.
    void register_service(std::unique_ptr<Service> service);

    // Hands the invocation to the first service named `service`, or answers it: "plugin <service>
    // not found", "Command <command> not found" when the service does not know the command, and
    // "Command <full name> not found" for an application command (this shell has none).
    void dispatch(const std::optional<std::string>& service, ipc::Invocation& invocation) const;

    bool contains(std::string_view name) const;
    // The services' page scripts, in registration order, empty ones left out.
    std::vector<std::string> page_scripts() const;
    // Runs `visit` for every service in order, under the lock (start-up: set-up of each service).
    void for_each(const std::function<void(Service&)>& visit) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Service>> m_services;
};

}  // namespace tallyhop::services
