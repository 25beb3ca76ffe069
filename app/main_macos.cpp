// The shell's entry point on macOS: the shared start-up on the AppKit/WKWebView platform.
#include "app/startup.h"
#include "platform/macos/macos_platform.h"

int main() {
    tallyhop::app::run_shell([] { return tallyhop::platform::macos::make_macos_platform(); });
}
