#include "services/opener/application_opener_system.h"

#include <filesystem>
#include <set>

#include "services/service_context.h"

namespace tallyhop::services::opener {

Result<void> ApplicationOpenerSystem::open(const std::string& target, TargetKind kind) {
    return m_opener.open(target, kind);
}

Result<void> ApplicationOpenerSystem::open_with(const std::string& target,
                                                const std::string& application, TargetKind kind) {
    return m_opener.open_with(target, application, kind);
}

// On the worker thread: the file viewer may take its time to answer. Without one that selects
// items, the launcher opens the folders that hold them.
Result<void> ApplicationOpenerSystem::reveal(const std::vector<std::string>& paths) {
    if (paths.empty() || m_app.platform().reveal_in_file_viewer(paths)) {
        return {};
    }
    std::set<std::string> folders;
    for (const std::string& path : paths) {
        folders.insert(std::filesystem::path(path).parent_path().string());
    }
    for (const std::string& folder : folders) {
        TRY(m_opener.open(folder, TargetKind::path));
    }
    return {};
}

}  // namespace tallyhop::services::opener
