/*
 * Asks the desktop's file manager to show files, in three steps: the paths become file URIs, the
 * URIs are packed into one D-Bus call, and the call's outcome becomes the Result. The call blocks
 * the calling thread until an answer, an error or the timeout.
 */
#include "platform/gtk/file_manager.h"

#include <gio/gio.h>

namespace tallyhop::platform::gtk {
namespace {

// How long the file manager may take to answer.
constexpr int answer_timeout_ms = 5000;

std::vector<std::string> file_uris(const std::vector<std::string>& paths) {
    std::vector<std::string> uris;
    for (const std::string& path : paths) {
        g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        // Conversion fails for a path that is not absolute; such a path is left out and the others
        // are still shown.
        if (uri != nullptr) {
            uris.emplace_back(uri);
        }
    }
    return uris;
}

Result<void> show_items_over_dbus(const std::vector<std::string>& uris) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        return make_error(error->message);
    }
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    for (const std::string& uri : uris) {
        g_variant_builder_add(&items, "s", uri.c_str());
    }
    // The signature "(ass)" is an array of strings followed by one string, the startup id, which
    // is empty here. g_variant_new consumes the builder, so it needs no clearing.
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, answer_timeout_ms, nullptr, &error);
    if (reply == nullptr) {
        return make_error(error->message);
    }
    return {};
}

}  // namespace

Result<void> show_in_file_manager(const std::vector<std::string>& paths) {
    // Success without touching the bus, so an empty selection cannot fail on a desktop that has no
    // file manager service.
    if (paths.empty()) {
        return {};
    }
    return show_items_over_dbus(file_uris(paths));
}

}  // namespace tallyhop::platform::gtk
