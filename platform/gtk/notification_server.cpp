// The notification server's capabilities, asked over D-Bus.
#include "platform/gtk/notification_server.h"

#include <string>
#include <vector>

namespace tallyhop::platform::gtk {
namespace {

constexpr const char* server_name = "org.freedesktop.Notifications";

}  // namespace

// The watch also reports the state it starts from, so a server that is already running is asked
// without waiting for a change.
NotificationServer::NotificationServer() {
    m_watch = g_bus_watch_name(G_BUS_TYPE_SESSION, server_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                               appeared_cb, vanished_cb, this, nullptr);
}

// A cancelled call still runs its callback later, when this object may be gone; the cancellation
// is what tells capabilities_cb to leave `self` alone.
NotificationServer::~NotificationServer() {
    if (m_query.get() != nullptr) {
        g_cancellable_cancel(m_query.get());
    }
    g_bus_unwatch_name(m_watch);
}

void NotificationServer::ask(GDBusConnection* connection) {
    // A new owner of the name makes the earlier question stale, and its late answer must not
    // overwrite the new server's.
    if (m_query.get() != nullptr) {
        g_cancellable_cancel(m_query.get());
    }
    m_query = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    // Without auto-start the question itself never launches a server. A reply of any type other
    // than a list of strings arrives as an error.
    g_dbus_connection_call(connection, server_name, "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                           m_query.get(), capabilities_cb, this);
}

void NotificationServer::appeared_cb(GDBusConnection* connection, const gchar*, const gchar*,
                                     gpointer self) {
    static_cast<NotificationServer*>(self)->ask(connection);
}

void NotificationServer::vanished_cb(GDBusConnection*, const gchar*, gpointer self) {
    auto* server = static_cast<NotificationServer*>(self);
    if (server->m_query.get() != nullptr) {
        g_cancellable_cancel(server->m_query.get());
        server->m_query = {};
    }
    // The next server may differ from the one that left, so its answer is not carried over.
    server->m_body_markup = BodyMarkup::read_as_markup;
}

void NotificationServer::capabilities_cb(GObject* connection, GAsyncResult* result, gpointer self) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
    // Checked before `self` is touched. A cancelled query must not clear m_query either, because
    // ask() may already have put a newer query there.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return;  // `self` may be gone
    }
    auto* server = static_cast<NotificationServer*>(self);
    server->m_query = {};
    if (reply == nullptr) {
        return;  // a server that cannot say keeps the safe assumption
    }
    std::vector<std::string> capabilities;
    g_autoptr(GVariantIter) iter = nullptr;
    const char* capability = nullptr;
    // The strings read with "&s" belong to the reply, so each is copied into the vector.
    g_variant_get(reply, "(as)", &iter);
    while (g_variant_iter_next(iter, "&s", &capability)) {
        capabilities.emplace_back(capability);
    }
    server->m_body_markup = body_markup_of(capabilities);
}

}  // namespace tallyhop::platform::gtk
