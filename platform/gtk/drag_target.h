// Every drag over a widget taken by the shell: its handlers run before the widget's own class
// handlers (WebKit's), which therefore never see a drag, and every step is answered as a copy.
// The steps it reports come from the portable DragTracker.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/drag_tracker.h"
#include "platform/platform.h"

namespace tallyhop::platform::gtk {

class DragTarget {
public:
    using Report = std::function<void(const DragEvent&)>;

    // `widget` must outlive this object.
    DragTarget(GtkWidget* widget, Report report);
    ~DragTarget();
    DragTarget(const DragTarget&) = delete;
    DragTarget& operator=(const DragTarget&) = delete;

private:
    using Step = DragTracker::Next (DragTracker::*)(double x, double y, bool carries_files);

    // A motion or a drop at a place in the widget.
    void step_at(Step step, GdkDragContext* context, gint x, gint y, guint time);
    void follow(const DragTracker::Next& next, GdkDragContext* context, guint time);
    void cancel_leave();

    static gboolean motion_cb(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                              gpointer self);
    static gboolean drop_cb(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                            gpointer self);
    static void leave_cb(GtkWidget* widget, GdkDragContext*, guint, gpointer self);
    static gboolean leave_settled_cb(gpointer self);
    static void data_received_cb(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                 GtkSelectionData* data, guint, guint time, gpointer self);

    GtkWidget* m_widget;
    Report m_report;
    DragTracker m_tracker;
    guint m_leave_source = 0;
};

}  // namespace tallyhop::platform::gtk
