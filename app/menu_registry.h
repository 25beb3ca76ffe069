// The shell's menus by identifier, and which one is the application menu. Main thread only:
// menu work from other threads is handed to the main thread first.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/application_menu.h"

namespace tallyhop::platform {
class Platform;
}

namespace tallyhop::app {

class MenuRegistry {
public:
    // Keeps `menu` under its identifier, replacing a menu kept under the same one.
    std::shared_ptr<platform::ApplicationMenu> add(platform::ApplicationMenu menu);
    std::shared_ptr<platform::ApplicationMenu> find(std::string_view id) const;
    bool remove(std::string_view id);

    void set_application_menu(std::string_view id) { m_application_menu_id = std::string(id); }
    // The current application menu; null before one is installed.
    std::shared_ptr<platform::ApplicationMenu> application_menu() const;

private:
    std::map<std::string, std::shared_ptr<platform::ApplicationMenu>, std::less<>> m_menus;
    std::string m_application_menu_id;
};

// Installs `menu` as the menu bar (the platform finds its Window and Help submenus), then keeps
// it in `registry` as the current application menu.
Result<void> install_application_menu(platform::Platform& platform, MenuRegistry& registry,
                                      platform::ApplicationMenu menu);

}  // namespace tallyhop::app
