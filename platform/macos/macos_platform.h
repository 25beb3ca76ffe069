// The macOS platform: NSApplication's event loop on the main thread, shell windows with WKWebView
// web views, the main menu, the About panel and Finder. Plain C++ so that the entry point needs
// no Objective-C.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace tallyhop::platform::macos {

// Must be called on the main thread.
std::unique_ptr<Platform> make_macos_platform();

}  // namespace tallyhop::platform::macos
