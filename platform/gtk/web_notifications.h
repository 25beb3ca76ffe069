// The page's notifications as desktop notifications of the application (GNotification): title,
// body (plain text, escaped where the server reads markup) and the application's icon. A click on
// one brings the window to the front and tells the page (its onclick); the page closing one
// withdraws it. Notifications with the same tag replace each other, and a page sending too many has
// the rest dropped (NotificationThrottle).
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/notification_server.h"
#include "platform/notification_throttle.h"

namespace tallyhop::platform::gtk {

class WebNotifications {
public:
    // `raise` brings the application's window to the front. Registers the click action on
    // `application`, which must outlive this object.
    WebNotifications(GApplication* application, std::string icon_name, std::function<void()> raise);
    ~WebNotifications();
    WebNotifications(const WebNotifications&) = delete;
    WebNotifications& operator=(const WebNotifications&) = delete;

    // A web view's "show-notification": always handled (shown or dropped).
    void show(WebKitNotification* notification);

    // One of the shell's own notices (downloads). Its text holds names a page chose, so it is
    // made plain text as a page's is.
    void show_notice(std::string_view title, std::string_view body);

private:
    struct Shown {
        std::string desktop_id;
        GObjectPtr<WebKitNotification> notification;
    };

    void clicked(const std::string& desktop_id);
    void closed_by_page(WebKitNotification* notification);
    void forget(std::vector<Shown>::iterator shown);

    void withdraw_pending();

    static void clicked_cb(GSimpleAction*, GVariant* parameter, gpointer self);
    static gboolean withdraw_idle_cb(gpointer self);
    static void closed_cb(WebKitNotification* notification, gpointer self);

    GApplication* m_application;
    std::string m_icon_name;
    std::function<void()> m_raise;
    NotificationThrottle m_throttle;
    NotificationServer m_server;
    std::vector<Shown> m_shown;  // oldest first
    // Closed by the page, withdrawn from the desktop once the page's turn ends: a notification
    // with the same tag closes the earlier one just before it is shown, and then replaces it on
    // the desktop instead.
    std::vector<std::string> m_pending_withdrawals;
    guint m_withdraw_source = 0;
};

}  // namespace tallyhop::platform::gtk
