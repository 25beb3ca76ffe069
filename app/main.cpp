// The shell's entry point on Linux: the shared start-up on the GTK/WebKitGTK platform.
#include "app/linux_identity.h"
#include "app/startup.h"
#include "platform/gtk/gtk_platform.h"

int main() {
    tallyhop::app::run_shell([] {
        return std::make_unique<tallyhop::platform::gtk::GtkPlatform>(
            tallyhop::app::linux_identity());
    });
}
