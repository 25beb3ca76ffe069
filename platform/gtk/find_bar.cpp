// The find bar: GTK widgets over WebKit's find controller; the count it shows is kept by
// FindPosition.
#include "platform/gtk/find_bar.h"

#include <string>

#include "platform/gtk/gettext_translation.h"
#include "platform/harness_environment.h"

namespace tallyhop::platform::gtk {
namespace {

// Shared by the search and the count, so that the number shown is counted by the same rules as the
// matches being stepped through.
constexpr guint find_options =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// The tooltip is passed in English and translated here. The button comes back with a floating
// reference, which the box it is packed into takes over.
GtkWidget* icon_button(const char* icon, std::string_view tooltip) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
    const std::string shown = translation().translate(tooltip);
    gtk_widget_set_tooltip_text(button, shown.c_str());
    // Screen readers would name the button after its icon ("Up", "Down").
    atk_object_set_name(gtk_widget_get_accessible(button), shown.c_str());
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    // Clicking the button leaves the keyboard focus in the entry, so the user can go on typing.
    gtk_widget_set_can_focus(button, FALSE);
    return button;
}

}  // namespace

// Builds the bar hidden and connects it to the view's find controller. The controller is kept
// alive by a reference but the view is not, so close(), which moves the focus to the view, needs
// the view to exist still.
FindBar::FindBar(WebKitWebView* view)
    : m_view(view), m_controller(webkit_web_view_get_find_controller(view)) {
    // Held so that the handlers can be disconnected even after the window took the view down.
    g_object_ref(m_controller);
    m_bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    // Takes over the floating reference, so the bar belongs to this object as well as to the
    // container it is placed in.
    g_object_ref_sink(m_bar);
    gtk_widget_set_margin_start(m_bar, 6);
    gtk_widget_set_margin_end(m_bar, 6);
    gtk_widget_set_margin_top(m_bar, 3);
    gtk_widget_set_margin_bottom(m_bar, 3);
    // Keeps a gtk_widget_show_all on the window from opening the bar. It also stops that call from
    // reaching the children, which is why they are shown one by one below.
    gtk_widget_set_no_show_all(m_bar, TRUE);

    m_entry = gtk_search_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(m_entry), 28);
    gtk_entry_set_placeholder_text(GTK_ENTRY(m_entry),
                                   translation().translate("Find in page").c_str());
    // A search entry's own accessible name is "Search", whatever it searches.
    atk_object_set_name(gtk_widget_get_accessible(m_entry),
                        gtk_entry_get_placeholder_text(GTK_ENTRY(m_entry)));
    m_status = gtk_label_new("");
    // A minimum width keeps room for the status while the label is empty.
    gtk_widget_set_size_request(m_status, 110, -1);
    gtk_label_set_xalign(GTK_LABEL(m_status), 0);
    GtkWidget* previous = icon_button("go-up-symbolic", translatable("Find Previous"));
    GtkWidget* next = icon_button("go-down-symbolic", translatable("Find Next"));
    GtkWidget* close = icon_button("window-close-symbolic", translatable("Close"));

    gtk_box_pack_start(GTK_BOX(m_bar), m_entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(m_bar), previous, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(m_bar), next, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(m_bar), m_status, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(m_bar), close, FALSE, FALSE, 0);
    for (GtkWidget* child : {m_entry, m_status, previous, next, close}) {
        gtk_widget_show(child);
    }

    // GTK emits this one after a short pause in typing, so a quickly typed word does not start a
    // search for each letter.
    g_signal_connect(m_entry, "search-changed", G_CALLBACK(search_changed_cb), this);
    g_signal_connect(m_entry, "activate", G_CALLBACK(activate_cb), this);
    g_signal_connect(m_entry, "stop-search", G_CALLBACK(stop_search_cb), this);
    // The entry's own Control+G and Shift+Control+G.
    g_signal_connect(m_entry, "next-match", G_CALLBACK(next_match_cb), this);
    g_signal_connect(m_entry, "previous-match", G_CALLBACK(previous_match_cb), this);
    g_signal_connect(m_entry, "key-press-event", G_CALLBACK(entry_key_cb), this);
    g_signal_connect(previous, "clicked", G_CALLBACK(previous_clicked_cb), this);
    g_signal_connect(next, "clicked", G_CALLBACK(next_clicked_cb), this);
    g_signal_connect(close, "clicked", G_CALLBACK(close_clicked_cb), this);
    // Results come back from the web process later, through these two signals, not as return
    // values of the search calls.
    g_signal_connect(m_controller, "counted-matches", G_CALLBACK(counted_cb), this);
    g_signal_connect(m_controller, "failed-to-find-text", G_CALLBACK(failed_cb), this);
}

FindBar::~FindBar() {
    // The entry and buttons go with the bar, whose last reference this is once the window is
    // gone; their handlers die with them.
    g_signal_handlers_disconnect_by_data(m_controller, this);
    // Released only after the disconnect above, which needs the controller alive.
    g_object_unref(m_controller);
    g_object_unref(m_bar);
}

void FindBar::open() {
    gtk_widget_show(m_bar);
    gtk_widget_grab_focus(m_entry);  // a focused entry selects its text
}

void FindBar::close() {
    // Closing a hidden bar must not pull the focus to the web view from wherever it is.
    if (!gtk_widget_get_visible(m_bar)) {
        return;
    }
    // Ends the search in the page and with it the highlighted matches, before the bar's own
    // position is reset.
    webkit_find_controller_search_finish(m_controller);
    m_position.clear();
    gtk_widget_hide(m_bar);
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

void FindBar::next() {
    step(true);
}

void FindBar::previous() {
    step(false);
}

// The common path for the buttons, Enter and the shortcuts. With the bar hidden, the first request
// just opens it and moves to no match.
void FindBar::step(bool forward) {
    if (!gtk_widget_get_visible(m_bar)) {
        open();
        return;
    }
    // Without text there is no search to step through, and the position must not move either.
    if (gtk_entry_get_text_length(GTK_ENTRY(m_entry)) == 0) {
        return;
    }
    // The controller and m_position are moved together in the same direction. The controller does
    // not report which match it is on, so a step made in only one of them would leave the number
    // shown wrong.
    if (forward) {
        webkit_find_controller_search_next(m_controller);
        m_position.next();
    } else {
        webkit_find_controller_search_previous(m_controller);
        m_position.previous();
    }
    show_status();
}

void FindBar::search() {
    const char* text = gtk_entry_get_text(GTK_ENTRY(m_entry));
    const bool empty = text == nullptr || *text == '\0';
    // Reset before the controller is asked, so that a count arriving later is applied to the new
    // search.
    m_position.start(empty);
    if (empty) {
        // An emptied entry ends the search rather than looking for an empty text.
        webkit_find_controller_search_finish(m_controller);
    } else {
        webkit_find_controller_search(m_controller, text, find_options,
                                      platform::FindPosition::max_counted);
        // The search by itself does not give the total used here, so the count is requested
        // separately with the same text, options and limit; it arrives in counted_cb.
        webkit_find_controller_count_matches(m_controller, text, find_options,
                                             platform::FindPosition::max_counted);
    }
    show_status();
}

void FindBar::show_status() {
    const std::string status = m_position.status_text(translation());
    gtk_label_set_text(GTK_LABEL(m_status), status.c_str());
    // An empty status clears the label but leaves no trace line.
    if (!status.empty()) {
        test_trace("find: " + status);
    }
}

void FindBar::search_changed_cb(GtkSearchEntry*, gpointer self) {
    static_cast<FindBar*>(self)->search();
}

void FindBar::activate_cb(GtkEntry*, gpointer self) {
    static_cast<FindBar*>(self)->next();
}

void FindBar::next_match_cb(GtkSearchEntry*, gpointer self) {
    static_cast<FindBar*>(self)->next();
}

void FindBar::previous_match_cb(GtkSearchEntry*, gpointer self) {
    static_cast<FindBar*>(self)->previous();
}

void FindBar::stop_search_cb(GtkSearchEntry*, gpointer self) {
    static_cast<FindBar*>(self)->close();
}

// Shift+Enter: the entry's own Enter binding takes no modifiers.
gboolean FindBar::entry_key_cb(GtkWidget*, GdkEventKey* event, gpointer self) {
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
                       event->keyval == GDK_KEY_ISO_Enter;
    // Masks out lock keys and mouse buttons. With Num Lock on, Shift+Enter arrives as Shift plus
    // Mod2, and the mask leaves just Shift, so the comparison still holds. Control+Shift+Enter
    // does not match.
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (enter && modifiers == GDK_SHIFT_MASK) {
        static_cast<FindBar*>(self)->previous();
        // TRUE stops the event, so the entry does not handle the same key press too.
        return TRUE;
    }
    return FALSE;
}

// Runs after search() has returned, so the label is refreshed again here with the total.
void FindBar::counted_cb(WebKitFindController*, guint count, gpointer self) {
    auto* bar = static_cast<FindBar*>(self);
    bar->m_position.counted(count);
    bar->show_status();
}

void FindBar::failed_cb(WebKitFindController*, gpointer self) {
    auto* bar = static_cast<FindBar*>(self);
    // A failed search is recorded as a count of zero, so it takes the same way to the label as a
    // real count.
    bar->m_position.counted(0);
    bar->show_status();
}

void FindBar::next_clicked_cb(GtkButton*, gpointer self) {
    static_cast<FindBar*>(self)->next();
}

void FindBar::previous_clicked_cb(GtkButton*, gpointer self) {
    static_cast<FindBar*>(self)->previous();
}

void FindBar::close_clicked_cb(GtkButton*, gpointer self) {
    static_cast<FindBar*>(self)->close();
}

}  // namespace tallyhop::platform::gtk
