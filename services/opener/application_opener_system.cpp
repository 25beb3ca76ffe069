#include "services/opener/application_opener_system.h"

#include "app/application.h"

namespace tallyhop::services::opener {

Result<void> ApplicationOpenerSystem::open(const std::string& target) {
    return m_opener.open(target);
}

Result<int> ApplicationOpenerSystem::run_launcher(const std::vector<std::string>& arguments) {
    return m_opener.run_and_wait(arguments);
}

Result<void> ApplicationOpenerSystem::reveal(const std::vector<std::string>& paths) {
    return m_app.run_on_main(
        [this, &paths] { return m_app.platform().reveal_in_file_viewer(paths); });
}

}  // namespace tallyhop::services::opener
