/*
 * Walks the menu bar's widgets two levels deep and joins their labels into one line, so the text
 * follows what GTK built and not the menu model behind it. Hidden items and children that are not
 * menu items are left out. A submenu inside a drop-down appears by its title alone.
 */
#include "platform/gtk/menu_bar_trace.h"

#include <string_view>

namespace tallyhop::platform::gtk {
namespace {

// The label without its mnemonic marks ("_File" is "File", "__" an underscore).
std::string plain_label(const char* label) {
    std::string text;
    for (std::string_view rest = label != nullptr ? label : ""; !rest.empty();
         rest.remove_prefix(1)) {
        // Skips the mark and takes the next character as it is, so "A__B" becomes "A_B". A lone
        // underscore at the end has nothing to mark and is kept.
        if (rest.front() == '_' && rest.size() > 1) {
            rest.remove_prefix(1);
        }
        text += rest.front();
    }
    return text;
}

std::string describe_item(GtkWidget* item) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
        return "-";
    }
    std::string text = gtk_widget_is_sensitive(item) ? "" : "!";
    return text + plain_label(gtk_menu_item_get_label(GTK_MENU_ITEM(item)));
}

// The visible children of a menu shell, in order.
template <typename Visit>
void each_visible(GtkWidget* shell, const Visit& visit) {
    // Only the list is freed here; the widgets still belong to the container.
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child != nullptr; child = child->next) {
        auto* widget = static_cast<GtkWidget*>(child->data);
        if (GTK_IS_MENU_ITEM(widget) && gtk_widget_get_visible(widget)) {
            visit(widget);
        }
    }
}

}  // namespace

std::string describe_menu_bar(GtkWidget* menu_bar) {
    std::string text;
    each_visible(menu_bar, [&](GtkWidget* top) {
        // A top item without a submenu, or with nothing visible in it, still gets its colon, as in
        // "Help:".
        text += (text.empty() ? "" : "; ") + describe_item(top) + ":";
        GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top));
        std::string items;
        if (submenu != nullptr) {
            each_visible(submenu, [&](GtkWidget* item) {
                items += (items.empty() ? " " : "|") + describe_item(item);
            });
        }
        text += items;
    });
    return text;
}

}  // namespace tallyhop::platform::gtk
