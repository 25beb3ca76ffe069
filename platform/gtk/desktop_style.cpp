// The desktop style from the settings portal, applied to GTK.
#include "platform/gtk/desktop_style.h"

#include <gtk/gtk.h>

#include "platform/color_scheme.h"

namespace tallyhop::platform::gtk {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance_namespace = "org.freedesktop.appearance";
constexpr const char* color_scheme_key = "color-scheme";

// Read() answers a variant in a variant (older portals add one more level); the value is the
// innermost.
std::optional<std::uint32_t> color_scheme_of(GVariant* value) {
    // Takes a reference of its own, because the loop releases each outer level once it holds the
    // next one; the caller's reference is left alone.
    g_autoptr(GVariant) inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    if (!g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
        // A value of another type is treated like a missing one, and the theme is then chosen
        // without a portal value.
        return std::nullopt;
    }
    return g_variant_get_uint32(inner);
}

platform::Theme gtk_theme(bool prefers_dark) {
    g_autofree char* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
    // A dark theme can also be chosen by name alone, without the prefer-dark setting:
    // "Adwaita-dark" counts as dark.
    const bool dark_name = name != nullptr && g_str_has_suffix(name, "-dark");
    return prefers_dark || dark_name ? platform::Theme::dark : platform::Theme::light;
}

}  // namespace

DesktopStyle::DesktopStyle() : m_cancellable(g_cancellable_new()) {
    gboolean prefers_dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefers_dark,
                 nullptr);
    // Remembered now because apply() later overwrites this same property; read again then, it
    // would return the portal's last choice instead of GTK's own.
    m_gtk_prefers_dark = prefers_dark != FALSE;
    // Starts the chain: bus_cb() subscribes and sends the read, and read_cb() applies the answer.
    // None of it blocks the constructor.
    g_bus_get(G_BUS_TYPE_SESSION, m_cancellable, bus_cb, this);
}

DesktopStyle::~DesktopStyle() {
    // Pending calls end with "cancelled" and never touch this object.
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    // The bus is still null when the object goes away before bus_cb() succeeded; there is no
    // subscription to remove then.
    if (m_bus != nullptr) {
        if (m_subscription != 0) {
            g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        }
        g_object_unref(m_bus);
    }
}

void DesktopStyle::apply(std::optional<std::uint32_t> portal_color_scheme) {
    const platform::Theme theme =
        platform::desktop_theme(portal_color_scheme, gtk_theme(m_gtk_prefers_dark));
    const gboolean dark = theme == platform::Theme::dark;
    gboolean current = FALSE;
    GtkSettings* settings = gtk_settings_get_default();
    g_object_get(settings, "gtk-application-prefer-dark-theme", &current, nullptr);
    // Written only on a difference, so a portal value that changes nothing sets off no property
    // notification.
    if (current != dark) {
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
    }
}

void DesktopStyle::bus_cb(GObject*, GAsyncResult* result, gpointer data) {
    g_autoptr(GError) error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    // Tested before `data` is touched: after a cancellation it may point to a destroyed object.
    // read_cb() keeps the same order.
    if (bus == nullptr) {
        return;  // cancelled, or no session bus: GTK's setting stays
    }
    auto* self = static_cast<DesktopStyle*>(data);
    // The finish call returned a reference that now belongs to the object; the destructor releases
    // it.
    self->m_bus = bus;
    // Subscribed before reading, so a change between the two is not lost.
    self->m_subscription = g_dbus_connection_signal_subscribe(
        bus, portal_name, settings_interface, "SettingChanged", portal_path, appearance_namespace,
        G_DBUS_SIGNAL_FLAGS_NONE, setting_changed_cb, self, nullptr);
    // The call gives up after 5000 milliseconds, which read_cb() sees as a null reply, like any
    // other error.
    g_dbus_connection_call(bus, portal_name, portal_path, settings_interface, "Read",
                           g_variant_new("(ss)", appearance_namespace, color_scheme_key),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, self->m_cancellable,
                           read_cb, self);
}

void DesktopStyle::read_cb(GObject* bus, GAsyncResult* result, gpointer data) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply == nullptr) {
        return;  // cancelled, no portal, or a portal without the setting
    }
    g_autoptr(GVariant) value = g_variant_get_child_value(reply, 0);
    static_cast<DesktopStyle*>(data)->apply(color_scheme_of(value));
}

void DesktopStyle::setting_changed_cb(GDBusConnection*, const char*, const char*, const char*,
                                      const char*, GVariant* parameters, gpointer data) {
    // The signal comes from another process, so its shape is checked before unpacking;
    // g_variant_get() requires a matching format.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
        return;
    }
    const char* name_space = nullptr;
    const char* key = nullptr;
    g_autoptr(GVariant) value = nullptr;
    // The two strings are borrowed from `parameters` and must not be freed, while `value` is a new
    // reference that g_autoptr releases.
    g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
    // The subscription filters by namespace but not by key, so changes of other appearance
    // settings arrive here too and are skipped.
    if (g_strcmp0(name_space, appearance_namespace) == 0 && g_strcmp0(key, color_scheme_key) == 0) {
        static_cast<DesktopStyle*>(data)->apply(color_scheme_of(value));
    }
}

}  // namespace tallyhop::platform::gtk
