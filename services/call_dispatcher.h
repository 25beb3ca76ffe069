// Where a key-checked page call goes next: authorization admits or refuses it, then the service
// registry hands it to its command or answers "not found". The call is answered exactly once.
#pragma once

#include <string>

#include "config/command_authorization.h"
#include "ipc/bridge_call.h"
#include "ipc/responder.h"
#include "services/service_registry.h"

namespace tallyhop::services {

class CallDispatcher {
public:
    // Both must outlive the dispatcher.
    CallDispatcher(const config::CommandAuthorization& authorization,
                   const ServiceRegistry& services)
        : m_authorization(authorization), m_services(services) {}

    void dispatch(ipc::BridgeCall call, std::string webview_label, std::string window_label,
                  ipc::Responder respond) const;

private:
    const config::CommandAuthorization& m_authorization;
    const ServiceRegistry& m_services;
};

}  // namespace tallyhop::services
