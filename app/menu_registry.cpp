/*
 * Holds menus as shared pointers in a map and remembers the application menu by identifier only,
 * so the current one is looked up afresh on each request.
 */
#include "app/menu_registry.h"

#include "platform/platform.h"

namespace tallyhop::app {

std::shared_ptr<platform::ApplicationMenu> MenuRegistry::add(platform::ApplicationMenu menu) {
    auto kept = std::make_shared<platform::ApplicationMenu>(std::move(menu));
    // A replaced menu lives on for callers that still hold its pointer.
    m_menus[kept->id] = kept;
    return kept;
}

std::shared_ptr<platform::ApplicationMenu> MenuRegistry::find(std::string_view id) const {
    auto found = m_menus.find(id);
    return found == m_menus.end() ? nullptr : found->second;
}

bool MenuRegistry::remove(std::string_view id) {
    auto found = m_menus.find(id);
    if (found == m_menus.end()) {
        return false;
    }
    m_menus.erase(found);
    return true;
}

// Also null once the menu with that identifier has been removed.
std::shared_ptr<platform::ApplicationMenu> MenuRegistry::application_menu() const {
    return m_application_menu_id.empty() ? nullptr : find(m_application_menu_id);
}

Result<void> install_application_menu(platform::Platform& platform, MenuRegistry& registry,
                                      platform::ApplicationMenu menu) {
    // On failure the registry is untouched and the previous application menu stays current.
    TRY(platform.install_menu(menu));
    auto kept = registry.add(std::move(menu));
    registry.set_application_menu(kept->id);
    return {};
}

}  // namespace tallyhop::app
