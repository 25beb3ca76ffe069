// The find bar above a window's web view: a search entry, the match count ("3 of 12",
// "No matches"), previous and next buttons and a close button. Searches are case-insensitive and
// wrap; Enter finds the next match, Shift+Enter the previous one, Escape closes the bar.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/find_position.h"

namespace tallyhop::platform::gtk {

class FindBar {
public:
    // `view` must outlive this object.
    explicit FindBar(WebKitWebView* view);
    ~FindBar();
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    GtkWidget* widget() const { return m_bar; }
    // Edit > Find: shows the bar with its text selected, ready for a new one.
    void open();
    void close();
    // Find Next and Find Previous: with the bar closed, they open it.
    void next();
    void previous();

private:
    void search();
    void show_status();
    void step(bool forward);

    static void search_changed_cb(GtkSearchEntry*, gpointer self);
    static void activate_cb(GtkEntry*, gpointer self);
    static void stop_search_cb(GtkSearchEntry*, gpointer self);
    static void next_match_cb(GtkSearchEntry*, gpointer self);
    static void previous_match_cb(GtkSearchEntry*, gpointer self);
    static gboolean entry_key_cb(GtkWidget*, GdkEventKey* event, gpointer self);
    static void counted_cb(WebKitFindController*, guint count, gpointer self);
    static void failed_cb(WebKitFindController*, gpointer self);
    static void next_clicked_cb(GtkButton*, gpointer self);
    static void previous_clicked_cb(GtkButton*, gpointer self);
    static void close_clicked_cb(GtkButton*, gpointer self);

    WebKitWebView* m_view;
    WebKitFindController* m_controller;
    GtkWidget* m_bar;  // owned by its parent once packed; a reference is kept until then
    GtkWidget* m_entry;
    GtkWidget* m_status;
    platform::FindPosition m_position;
};

}  // namespace tallyhop::platform::gtk
