// The shell's entry point on Linux: the shared start-up on the GTK/WebKitGTK platform.
#include "app/startup.h"
#include "config/desktop_identity.h"
#include "config/window_icon.h"
#include "platform/gtk/gtk_platform.h"

namespace {

tallyhop::platform::gtk::ApplicationIdentity linux_identity() {
    const tallyhop::config::WindowIcon icon = tallyhop::config::default_window_icon();
    return {tallyhop::build::app_id, "Tallyhop", {icon.rgba, icon.width, icon.height}};
}

}  // namespace

int main() {
    tallyhop::app::run_shell(
        [] { return std::make_unique<tallyhop::platform::gtk::GtkPlatform>(linux_identity()); });
}
