/*
 * Builds GTK's About dialog from the product's identity and lays the optional About record over
 * it. The order matters, since a later setter replaces an earlier value. The dialog is shown
 * without waiting for an answer, so the function returns while it is open and the response handler
 * destroys it.
 */
#include "platform/gtk/about_dialog.h"

#include <cstddef>

#include "platform/gtk/gettext_translation.h"

namespace tallyhop::platform::gtk {
namespace {

void set_logo(GtkAboutDialog* about, const AboutIcon& icon) {
    // Four bytes per pixel are needed, so a 2 by 2 icon takes 16; a shorter buffer would be read
    // past its end. The product is computed in size_t to keep large sizes from wrapping.
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) {
        return;
    }
    // g_bytes_new copies the pixels, so the logo does not depend on the caller's icon after this
    // call.
    g_autoptr(GBytes) pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    g_autoptr(GdkPixbuf) logo =
        gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    gtk_about_dialog_set_logo(about, logo);
}

}  // namespace

void show_about_dialog(const ApplicationIdentity& identity, const platform::AboutInfo* info,
                       GtkWindow* parent) {
    GtkWidget* dialog = gtk_about_dialog_new();
    GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
    // Only the values present are shown; GTK adds nothing of its own but the icon.
    gtk_about_dialog_set_program_name(
        about, info != nullptr && info->name ? info->name->c_str() : identity.display_name.c_str());
    // The product's own description, website and licence, which the menu's record leaves out;
    // the licence is a legal text and stays as written.
    if (!identity.description.empty()) {
        gtk_about_dialog_set_comments(about, translation().translate(identity.description).c_str());
    }
    if (!identity.website.empty()) {
        gtk_about_dialog_set_website(about, identity.website.c_str());
    }
    if (!identity.license.empty()) {
        gtk_about_dialog_set_license(about, identity.license.c_str());
        gtk_about_dialog_set_wrap_license(about, TRUE);
    }
    if (info != nullptr) {
        if (info->version) {
            gtk_about_dialog_set_version(about, info->version->c_str());
        }
        if (info->copyright) {
            gtk_about_dialog_set_copyright(about, info->copyright->c_str());
        }
        if (info->credits) {
            // Credits share the comments field with the description and replace it when both are
            // present.
            gtk_about_dialog_set_comments(about, info->credits->c_str());
        }
        if (info->icon) {
            set_logo(about, *info->icon);
        }
    }
    if (parent != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    }
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(dialog);
}

}  // namespace tallyhop::platform::gtk
