// The "path" service: base directories and pure path computations, and the page script that
// publishes the separators as BridgeObject.plugins.path.
#pragma once

#include "services/base_directory.h"
#include "services/command_service.h"

namespace tallyhop::services {

class PathService : public CommandService {
public:
    PathService(TaskRunner& tasks, DirectoryEnvironment environment);

    std::string_view name() const override { return "path"; }
    std::string page_script() const override;

private:
    Result<nlohmann::json> resolve_directory(const ipc::Invocation& invocation) const;
    DirectoryEnvironment m_environment;
};

// Lexical normalization: "." components go, ".." removes the previous component (kept at the
// start of a relative path, dropped at the root), repeated separators collapse; "" becomes ".".
std::string normalize_path(std::string_view path);

}  // namespace tallyhop::services
