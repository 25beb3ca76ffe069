/*
 * Keeps services in a vector and finds them by name with a linear scan. The mutex is not recursive
 * and stays held during calls into a service or visitor, so calling back into the registry from
 * there would deadlock.
 */
#include "services/service_registry.h"

#include "ipc/respond.h"

namespace tallyhop::services {

void ServiceRegistry::register_service(std::unique_ptr<Service> service) {
    std::lock_guard lock(m_mutex);
    for (auto& existing : m_services) {
        if (existing->name() == service->name()) {
            // Assigning into the slot keeps the registration order; the replaced service is
            // destroyed while the lock is held.
            existing = std::move(service);
            return;
        }
    }
    m_services.push_back(std::move(service));
}

void ServiceRegistry::dispatch(const std::optional<std::string>& service,
                               ipc::Invocation& invocation) const {
    // Without a service name no lookup is needed, and the answer carries the call's full command
    // name.
    if (!service) {
        ipc::respond_error(invocation, "Command " + invocation.call.command + " not found");
        return;
    }
    std::lock_guard lock(m_mutex);
    for (const auto& registered : m_services) {
        if (registered->name() == *service) {
            // False means the service has not answered, so the answer is given here with the bare
            // command: "plugin:answers|x" yields "Command x not found".
            if (!registered->handle(invocation)) {
                ipc::respond_error(invocation, "Command " + invocation.command + " not found");
            }
            return;
        }
    }
    ipc::respond_error(invocation, "plugin " + *service + " not found");
}

bool ServiceRegistry::contains(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    for (const auto& service : m_services) {
        if (service->name() == name) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> ServiceRegistry::page_scripts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> scripts;
    for (const auto& service : m_services) {
        if (auto script = service->page_script(); !script.empty()) {
            scripts.push_back(std::move(script));
        }
    }
    return scripts;
}

void ServiceRegistry::for_each(const std::function<void(Service&)>& visit) const {
    std::lock_guard lock(m_mutex);
    for (const auto& service : m_services) {
        visit(*service);
    }
}

}  // namespace tallyhop::services
