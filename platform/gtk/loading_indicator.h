// A thin progress line over the top edge of the web view, shown when a top-frame load has been
// running for a second, so a slow site is never just a blank window.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/gobject_ptr.h"

namespace tallyhop::platform::gtk {

class LoadingIndicator {
public:
    // Wraps `view` in an overlay that also holds the line; `view` must outlive this object.
    explicit LoadingIndicator(WebKitWebView* view);
    ~LoadingIndicator();
    LoadingIndicator(const LoadingIndicator&) = delete;
    LoadingIndicator& operator=(const LoadingIndicator&) = delete;

    // The widget to pack in place of the web view.
    GtkWidget* widget() const { return m_overlay.get(); }

private:
    void stop();

    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void progress_cb(GObject*, GParamSpec*, gpointer self);
    static gboolean delay_cb(gpointer self);

    WebKitWebView* m_view;
    GObjectPtr<GtkWidget> m_overlay;
    GtkWidget* m_bar = nullptr;  // owned by the overlay
    guint m_delay_source = 0;
};

}  // namespace tallyhop::platform::gtk
