// Page notifications through GNotification.
#include "platform/gtk/web_notifications.h"

#include <algorithm>
#include <iostream>
#include <string_view>

namespace tallyhop::platform::gtk {
namespace {

// Page notifications pass through the throttle, which gives a verdict and a desktop id, and those
// admitted are sent to the desktop. That id ties everything together: it keys the remembered
// entries, travels as the target of the click action and names what to withdraw. A click returns
// through the application's action, raises the window and is handed to the page's notification if
// it is still remembered. A close by the page drops the entry at once, but the desktop's copy is
// withdrawn later from an idle callback.
constexpr const char* clicked_action = "web-notification-clicked";
// The notifications the desktop may still show; older ones can no longer be clicked through to
// the page (their onclick is lost, nothing else).
constexpr std::size_t max_remembered = 32;

// A string_view cannot be built from a null pointer, so null becomes empty text. The view borrows
// the string and must not outlive it.
std::string_view text_of(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

WebNotifications::WebNotifications(GApplication* application, std::string icon_name,
                                   std::function<void()> raise)
    : m_application(application), m_icon_name(std::move(icon_name)), m_raise(std::move(raise)) {
    // The string parameter carries the desktop id of the clicked notification.
    g_autoptr(GSimpleAction) action = g_simple_action_new(clicked_action, G_VARIANT_TYPE_STRING);
    g_signal_connect(action, "activate", G_CALLBACK(clicked_cb), this);
    g_action_map_add_action(G_ACTION_MAP(m_application), G_ACTION(action));
}

WebNotifications::~WebNotifications() {
    // The idle source and the signal handlers hold a bare `this`, so all are removed before the
    // object goes.
    if (m_withdraw_source != 0) {
        g_source_remove(m_withdraw_source);
    }
    g_action_map_remove_action(G_ACTION_MAP(m_application), clicked_action);
    for (Shown& shown : m_shown) {
        g_signal_handlers_disconnect_by_data(shown.notification.get(), this);
    }
}

void WebNotifications::show(WebKitNotification* notification) {
    const platform::NotificationPlan plan =
        m_throttle.admit(webkit_notification_get_tag(notification) != nullptr
                             ? webkit_notification_get_tag(notification)
                             : "");
    if (plan.verdict == platform::NotificationVerdict::drop_new_burst) {
        std::cerr << "tallyhop: the page sends too many notifications; some are not shown"
                  << std::endl;
    }
    if (plan.verdict != platform::NotificationVerdict::show) {
        return;
    }
    const std::string title =
        platform::notification_title(text_of(webkit_notification_get_title(notification)));
    const std::string body = platform::notification_body(
        text_of(webkit_notification_get_body(notification)), m_server.body_markup());
    g_autoptr(GNotification) desktop = g_notification_new(title.c_str());
    if (!body.empty()) {
        g_notification_set_body(desktop, body.c_str());
    }
    g_autoptr(GIcon) icon = g_themed_icon_new(m_icon_name.c_str());
    g_notification_set_icon(desktop, icon);
    // The action is registered under its bare name, but a notification must address it with the
    // application's "app." prefix.
    const std::string action = std::string("app.") + clicked_action;
    g_notification_set_default_action_and_target(desktop, action.c_str(), "s",
                                                 plan.desktop_id.c_str());

    // A notification with the same tag replaces the earlier one, on the desktop and here.
    std::erase(m_pending_withdrawals, plan.desktop_id);
    auto same = std::ranges::find(m_shown, plan.desktop_id, &Shown::desktop_id);
    if (same != m_shown.end()) {
        forget(same);
    }
    // New entries go to the back, so the front is the oldest. Dropping the same id first matters:
    // a replacement at 32 entries goes to 31 and back to 32 without pushing out another.
    if (m_shown.size() >= max_remembered) {
        forget(m_shown.begin());
    }
    g_signal_connect(notification, "closed", G_CALLBACK(closed_cb), this);
    m_shown.push_back({plan.desktop_id, GObjectPtr<WebKitNotification>::retain(notification)});
    g_application_send_notification(m_application, plan.desktop_id.c_str(), desktop);
}

void WebNotifications::show_notice(std::string_view title, std::string_view body) {
    g_autoptr(GNotification) notice =
        g_notification_new(platform::notification_title(title).c_str());
    g_notification_set_body(notice,
                            platform::notification_body(body, m_server.body_markup()).c_str());
    // Without an id the notice cannot be withdrawn or replaced later.
    g_application_send_notification(m_application, nullptr, notice);
}

void WebNotifications::forget(std::vector<Shown>::iterator shown) {
    // Disconnected first, since erasing may release the last reference.
    g_signal_handlers_disconnect_by_data(shown->notification.get(), this);
    m_shown.erase(shown);
}

void WebNotifications::clicked(const std::string& desktop_id) {
    auto shown = std::ranges::find(m_shown, desktop_id, &Shown::desktop_id);
    // The window is raised even for an id no longer remembered.
    if (m_raise) {
        m_raise();
    }
    if (shown == m_shown.end()) {
        return;
    }
    g_signal_handlers_disconnect_by_data(shown->notification.get(), this);
    // Keeps the notification alive once its entry is erased.
    GObjectPtr<WebKitNotification> notification = std::move(shown->notification);
    m_shown.erase(shown);
    webkit_notification_clicked(notification.get());
}

void WebNotifications::closed_by_page(WebKitNotification* notification) {
    auto shown = std::ranges::find_if(
        m_shown, [notification](const Shown& s) { return s.notification.get() == notification; });
    if (shown == m_shown.end()) {
        return;
    }
    // Queued rather than withdrawn now: if show() reuses the id before the idle callback runs, it
    // takes the id off the queue and the new notification stays up.
    m_pending_withdrawals.push_back(shown->desktop_id);
    // One source serves the whole queue, so three closes in a row need one callback.
    if (m_withdraw_source == 0) {
        m_withdraw_source = g_idle_add(withdraw_idle_cb, this);
    }
    forget(shown);
}

void WebNotifications::withdraw_pending() {
    for (const std::string& desktop_id : m_pending_withdrawals) {
        g_application_withdraw_notification(m_application, desktop_id.c_str());
    }
    m_pending_withdrawals.clear();
}

gboolean WebNotifications::withdraw_idle_cb(gpointer self) {
    auto* notifications = static_cast<WebNotifications*>(self);
    // Returning G_SOURCE_REMOVE ends the source. A stale id would stop later closes from
    // scheduling another and make the destructor remove a source that is gone.
    notifications->m_withdraw_source = 0;
    notifications->withdraw_pending();
    return G_SOURCE_REMOVE;
}

void WebNotifications::clicked_cb(GSimpleAction*, GVariant* parameter, gpointer self) {
    static_cast<WebNotifications*>(self)->clicked(g_variant_get_string(parameter, nullptr));
}

void WebNotifications::closed_cb(WebKitNotification* notification, gpointer self) {
    static_cast<WebNotifications*>(self)->closed_by_page(notification);
}

}  // namespace tallyhop::platform::gtk
