// The opener's system access in the running shell: the system opener and the launcher of this
// build, and the platform's file viewer (called from the worker), with the launcher opening the
// folders where no file viewer selects the items.
#pragma once

#include "services/opener/opener_system.h"
#include "services/opener/system_opener.h"
#include "services/service_context.h"

namespace tallyhop::services::opener {

class ApplicationOpenerSystem : public OpenerSystem {
public:
    explicit ApplicationOpenerSystem(ServiceContext& app) : m_app(app) {}

    Result<void> open(const std::string& target, TargetKind kind) override;
    Result<void> open_with(const std::string& target, const std::string& application,
                           TargetKind kind) override;
    Result<void> reveal(const std::vector<std::string>& paths) override;

private:
    ServiceContext& m_app;
    SystemOpener m_opener;
};

}  // namespace tallyhop::services::opener
