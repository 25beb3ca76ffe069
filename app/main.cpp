// The shell's entry point on Linux: the shared start-up on the GTK/WebKitGTK platform, with the
// grants the program was built with.
#include "app/linux_identity.h"
#include "app/startup.h"
#include "config/granted_capabilities.h"
#include "platform/gtk/gtk_platform.h"

int main() {
    tallyhop::app::ShellOptions options;
    options.grants = tallyhop::config::granted_capabilities();
    tallyhop::app::run_shell(
        [] {
            return std::make_unique<tallyhop::platform::gtk::GtkPlatform>(
                tallyhop::app::linux_identity());
        },
        std::move(options));
}
