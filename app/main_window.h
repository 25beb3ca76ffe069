// The shell's only window: the product site in a web view, kept on the site by the navigation
// policy. Creating it is the set-up step's body.
#pragma once

#include <string_view>

#include "app/navigation_policy.h"
#include "base/result.h"
#include "platform/main_window_settings.h"

namespace tallyhop::app {

class Application;

inline constexpr std::string_view main_window_label = "main";

// The settings of the main window for the site at `site` with this navigation policy.
platform::MainWindowSpec main_window_spec(const url::Url& site, NavigationPolicy policy);

// Creates the main window on the main thread, registers it and announces it. A site address that
// does not parse is fatal ("valid app url"); a window that cannot be built is the error.
Result<void> create_main_window(Application& app);

// The same with a navigation policy of the caller's (tests, and builds with another launcher).
Result<void> create_main_window(Application& app, std::string_view site_url,
                                NavigationPolicy::Opener opener);

}  // namespace tallyhop::app
