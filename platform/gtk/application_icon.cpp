#include "platform/gtk/application_icon.h"

#include <gtk/gtk.h>

namespace tallyhop::platform::gtk {
namespace {

// The About dialog shows the list's first icon as its logo.
constexpr std::uint32_t logo_size = 128;

bool pixels_match(const ApplicationIcon& icon) {
    return icon.width > 0 && icon.height > 0 &&
           icon.rgba.size() == std::size_t{icon.width} * icon.height * 4;
}

// A pixbuf over the icon's own pixels, which live as long as the program.
GdkPixbuf* pixbuf_of(const ApplicationIcon& icon) {
    g_autoptr(GBytes) bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    return gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                     static_cast<int>(icon.width), static_cast<int>(icon.height),
                                     static_cast<int>(icon.width * 4));
}

}  // namespace

void install_default_window_icon(const ApplicationIdentity& identity) {
    gtk_window_set_default_icon_name(identity.id.c_str());
    GList* list = nullptr;
    for (const ApplicationIcon& icon : identity.icons) {
        if (!pixels_match(icon)) {
            continue;
        }
        GdkPixbuf* pixbuf = pixbuf_of(icon);
        list = icon.width == logo_size ? g_list_prepend(list, pixbuf) : g_list_append(list, pixbuf);
    }
    if (list == nullptr) {
        return;
    }
    // The list replaces the icon name; the theme's icon is still found through the desktop entry.
    gtk_window_set_default_icon_list(list);
    g_list_free_full(list, g_object_unref);
}

}  // namespace tallyhop::platform::gtk
