// The shell's entry point on macOS: the shared start-up on the AppKit/WKWebView platform, with the
// grants the program was built with.
#include "app/startup.h"
#include "config/granted_capabilities.h"
#include "platform/macos/macos_platform.h"

int main() {
    tallyhop::app::ShellOptions options;
    options.grants = tallyhop::config::granted_capabilities();
    tallyhop::app::run_shell([] { return tallyhop::platform::macos::make_macos_platform(); },
                             std::move(options));
}
