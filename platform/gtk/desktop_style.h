// Follows the desktop's light or dark style: reads the settings portal's color-scheme on the
// session bus (falling back to GTK's own setting), applies it to GTK, which styles the windows and
// tells the web views (prefers-color-scheme), and follows the portal's changes while running.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>

namespace tallyhop::platform::gtk {

class DesktopStyle {
public:
    // Starts reading the portal; GTK's setting stays as it is until the portal answers, and for
    // good when there is no portal or no session bus.
    DesktopStyle();
    ~DesktopStyle();
    DesktopStyle(const DesktopStyle&) = delete;
    DesktopStyle& operator=(const DesktopStyle&) = delete;

private:
    void apply(std::optional<std::uint32_t> portal_color_scheme);

    static void bus_cb(GObject*, GAsyncResult* result, gpointer self);
    static void read_cb(GObject* bus, GAsyncResult* result, gpointer self);
    static void setting_changed_cb(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* signal, GVariant* parameters,
                                   gpointer self);

    GCancellable* m_cancellable;
    GDBusConnection* m_bus = nullptr;
    guint m_subscription = 0;
    bool m_gtk_prefers_dark = false;  // GTK's own setting before the portal's was applied
};

}  // namespace tallyhop::platform::gtk
