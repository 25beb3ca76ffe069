#include "platform/gtk/application_icon.h"

#include <gtk/gtk.h>

#include <array>

namespace tallyhop::platform::gtk {
namespace {

// The first entry is what the About dialog shows as its logo; the window manager picks its own
// size from the whole list.
constexpr std::array<int, 7> icon_sizes = {128, 16, 24, 32, 48, 64, 256};

bool pixels_match(const ApplicationIcon& icon) {
    return icon.width > 0 && icon.height > 0 &&
           icon.rgba.size() == std::size_t{icon.width} * icon.height * 4;
}

}  // namespace

void install_default_window_icon(const ApplicationIdentity& identity) {
    gtk_window_set_default_icon_name(identity.id.c_str());
    const ApplicationIcon& icon = identity.icon;
    if (!pixels_match(icon)) {
        return;
    }
    g_autoptr(GBytes) bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    g_autoptr(GdkPixbuf) full =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    GList* list = nullptr;
    for (int size : icon_sizes) {
        list = g_list_append(list, gdk_pixbuf_scale_simple(full, size, size, GDK_INTERP_HYPER));
    }
    // The list replaces the icon name; the theme's icon is still found through the desktop entry.
    gtk_window_set_default_icon_list(list);
    g_list_free_full(list, g_object_unref);
}

}  // namespace tallyhop::platform::gtk
