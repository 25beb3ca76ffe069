// The "opener" service: opens URLs and files with the system under the scope that authorization
// hands each call, reveals files in the file viewer, and installs LinkClickScript in every page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/base_directory.h"
#include "services/command_service.h"
#include "services/opener/opener_scope_entry.h"
#include "services/opener/opener_settings.h"
#include "services/opener/opener_system.h"

namespace tallyhop::services::opener {

class OpenerService : public CommandService {
public:
    OpenerService();
    ~OpenerService() override;

    std::string_view name() const override { return "opener"; }
    // LinkClickScript.
    std::string page_script() const override;
    // Reads the "opener" settings section and takes the system opener, the launcher and the file
    // viewer from the application.
    Result<void> setup(ServiceContext& app) override;

    // The same set-up from explicit parts (tests, the probe).
    Result<void> setup_with(const nlohmann::json* settings_section, TaskRunner& tasks,
                            std::shared_ptr<OpenerSystem> system, DirectoryEnvironment environment);

    const OpenerSettings& settings() const { return m_settings; }

    // The scope decisions, without launching anything: nothing when allowed, else the refusal.
    Result<void> check_url(const ipc::ScopeLists<OpenerScopeEntry>& scope, const std::string& url,
                           const std::optional<std::string>& with) const;
    Result<void> check_path(const ipc::ScopeLists<OpenerScopeEntry>& scope, const std::string& path,
                            const std::optional<std::string>& with) const;

private:
    Result<nlohmann::json> open_url(const ipc::Invocation& invocation);
    Result<nlohmann::json> open_path(const ipc::Invocation& invocation);
    using ScopeCheck = Result<void> (OpenerService::*)(const ipc::ScopeLists<OpenerScopeEntry>&,
                                                       const std::string&,
                                                       const std::optional<std::string>&) const;
    Result<nlohmann::json> open_checked(const ipc::Invocation& invocation, const char* key,
                                        ScopeCheck check);
    Result<nlohmann::json> reveal_item_in_dir(const ipc::Invocation& invocation);
    Result<void> launch(const std::string& target, std::optional<std::string> with,
                        TargetKind kind);

    OpenerSettings m_settings;
    std::shared_ptr<OpenerSystem> m_system;
    DirectoryEnvironment m_environment;
};

// The call's allowed and denied entries: the command scope followed by the plugin-wide scope.
Result<ipc::ScopeLists<OpenerScopeEntry>> joined_scope(const ipc::CallScopes& scopes);

}  // namespace tallyhop::services::opener
