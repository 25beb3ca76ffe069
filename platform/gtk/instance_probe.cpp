/*
 * Looks up on D-Bus who owns the application's name and whether that owner still replies. The
 * steps run in order: the owner is asked for by name, then told to describe its actions, and only
 * if that fails is its process id fetched for the report. Having no session bus and having no
 * owner both give the default result, so the caller cannot tell them apart. The method calls
 * block, each with its own timeout, so the waits can add up to three times `timeout_ms`.
 */
#include "platform/gtk/instance_probe.h"

#include <gio/gio.h>

namespace tallyhop::platform::gtk {
namespace {

constexpr const char* bus_service = "org.freedesktop.DBus";
constexpr const char* bus_path = "/org/freedesktop/DBus";

// A D-Bus path allows no dash, so "org.example.my-app" gives "/org/example/my_app".
std::string object_path_of(const std::string& application_id) {
    std::string path = "/" + application_id;
    for (char& c : path) {
        if (c == '.') {
            c = '/';
        } else if (c == '-') {
            c = '_';
        }
    }
    return path;
}

// Returns null on any failure and drops the error; otherwise the caller owns the reply, which has
// the type passed in `reply`.
GVariant* call_bus(GDBusConnection* bus, const char* method, const std::string& name,
                   const GVariantType* reply, int timeout_ms) {
    return g_dbus_connection_call_sync(bus, bus_service, bus_path, bus_service, method,
                                       g_variant_new("(s)", name.c_str()), reply,
                                       G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, nullptr);
}

std::string holder_of(GDBusConnection* bus, const std::string& unique_name, int timeout_ms) {
    g_autoptr(GVariant) pid =
        call_bus(bus, "GetConnectionUnixProcessID", unique_name, G_VARIANT_TYPE("(u)"), timeout_ms);
    if (pid == nullptr) {
        // The process id only makes the report clearer, so without it the bus name, such as
        // ":1.42", has to do.
        return unique_name;
    }
    guint32 value = 0;
    g_variant_get(pid, "(u)", &value);
    return "process " + std::to_string(value);
}

}  // namespace

InstanceProbe probe_running_instance(const std::string& application_id, int timeout_ms) {
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        return {};  // no session bus: every launch runs on its own anyway
    }
    g_autoptr(GVariant) owner =
        call_bus(bus, "GetNameOwner", application_id, G_VARIANT_TYPE("(s)"), timeout_ms);
    if (owner == nullptr) {
        return {};  // nobody holds the name
    }
    const char* unique_name = nullptr;
    // "&s" lends a pointer into `owner` instead of copying, hence the string made from it next.
    g_variant_get(owner, "(&s)", &unique_name);
    const std::string holder_name = unique_name;

    // Addressed to the holder's unique name, so a change of holder meanwhile cannot answer for it.
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) actions = g_dbus_connection_call_sync(
        bus, holder_name.c_str(), object_path_of(application_id).c_str(), "org.gtk.Actions",
        "DescribeAll", nullptr, G_VARIANT_TYPE("(a{s(bgav)})"), G_DBUS_CALL_FLAGS_NONE, timeout_ms,
        nullptr, &error);
    if (actions != nullptr) {
        return {InstanceAnswer::answered, {}, {}};
    }
    InstanceProbe probe;
    probe.holder = holder_of(bus, holder_name, timeout_ms);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        probe.answer = InstanceAnswer::silent;
    } else {
        // Every error but the timeout lands here, also when the holder left the bus after the name
        // lookup.
        probe.answer = InstanceAnswer::refused;
        g_dbus_error_strip_remote_error(error);
        probe.detail = error->message;
    }
    return probe;
}

}  // namespace tallyhop::platform::gtk
