// The standard menu bar the shell installs at start-up.
#pragma once

#include <string>

#include "base/result.h"
#include "platform/application_menu.h"

namespace tallyhop::config {
class ShellConfig;
}

namespace tallyhop::services {

// The application, File, Edit, View, Window and Help submenus. `display_name` is the name the
// system lists the running application under (it goes into Hide, Quit and About); the
// application submenu's title and the About values come from the package identity.
Result<platform::ApplicationMenu> build_default_menu(const config::ShellConfig& config,
                                                     std::string display_name);

// The About values: name and version of the package, copyright only where it is configured.
platform::AboutInfo default_about_info(const config::ShellConfig& config);

}  // namespace tallyhop::services
