// Whether the desktop's notification server (org.freedesktop.Notifications on the session bus)
// reads a notification's body as markup, as its GetCapabilities answer says. Asked again whenever
// the server changes (one is often started only by the first notification, or replaced); until
// it has answered, the body is taken to be read as markup, so a page's markup is never rendered.
#pragma once

#include <gio/gio.h>

#include "platform/gtk/gobject_ptr.h"
#include "platform/notification_text.h"

namespace tallyhop::platform::gtk {

class NotificationServer {
public:
    NotificationServer();
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    BodyMarkup body_markup() const { return m_body_markup; }

private:
    void ask(GDBusConnection* connection);

    static void appeared_cb(GDBusConnection* connection, const gchar*, const gchar*, gpointer self);
    static void vanished_cb(GDBusConnection*, const gchar*, gpointer self);
    static void capabilities_cb(GObject* connection, GAsyncResult* result, gpointer self);

    BodyMarkup m_body_markup = BodyMarkup::read_as_markup;
    guint m_watch = 0;
    GObjectPtr<GCancellable> m_query;
};

}  // namespace tallyhop::platform::gtk
