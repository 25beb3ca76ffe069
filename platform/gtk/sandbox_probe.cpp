#include "platform/gtk/sandbox_probe.h"

#include <glib.h>

namespace tallyhop::platform::gtk {
namespace {

// WebKit runs these by their fixed paths, not through PATH.
constexpr const char* bubblewrap_path = "/usr/bin/bwrap";
constexpr const char* dbus_proxy_path = "/usr/bin/xdg-dbus-proxy";

// The namespaces and mounts WebKit asks of bubblewrap for a web process (a user namespace too,
// which bubblewrap adds by itself for a user without the privilege), around a program that does
// nothing.
constexpr const char* probe_command[] = {
    bubblewrap_path, "--unshare-uts", "--unshare-ipc",
    "--unshare-pid", "--unshare-net", "--die-with-parent",
    "--ro-bind",     "/usr",          "/usr",
    "--ro-bind-try", "/lib",          "/lib",
    "--ro-bind-try", "/lib64",        "/lib64",
    "--proc",        "/proc",         "--dev",
    "/dev",          "--tmpfs",       "/tmp",
    "/usr/bin/true", nullptr,
};

std::string first_line(const char* text) {
    const std::string all = text != nullptr ? text : "";
    return all.substr(0, all.find('\n'));
}

}  // namespace

std::optional<std::string> sandbox_start_failure() {
    for (const char* program : {bubblewrap_path, dbus_proxy_path}) {
        if (!g_file_test(program, G_FILE_TEST_IS_EXECUTABLE)) {
            return std::string(program) + " is missing (Debian packages bubblewrap and " +
                   "xdg-dbus-proxy)";
        }
    }
    g_autofree char* standard_error = nullptr;
    g_autoptr(GError) error = nullptr;
    int status = 0;
    if (!g_spawn_sync(nullptr, const_cast<char**>(probe_command), nullptr,
                      G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr, &standard_error,
                      &status, &error)) {
        return std::string("cannot run ") + bubblewrap_path + ": " + error->message;
    }
    if (!g_spawn_check_wait_status(status, nullptr)) {
        const std::string said = first_line(standard_error);
        return std::string(bubblewrap_path) + " failed" + (said.empty() ? "" : ": " + said);
    }
    return std::nullopt;
}

}  // namespace tallyhop::platform::gtk
