/*
 * Turns GTK's drag signals on one widget into steps of a DragTracker and carries out what the
 * tracker answers. Motions and drops go through step_at, which scales the position and passes the
 * tracker's answer to follow; that may request the file list, report an event or finish the drag.
 * Requested files come back through data_received_cb, which feeds the tracker and uses follow
 * again. A leave is held back until the main loop is idle, and a motion or drop before then
 * cancels it.
 */
#include "platform/gtk/drag_target.h"

#include <string>
#include <utility>
#include <vector>

namespace tallyhop::platform::gtk {
namespace {

// Converts the dropped URIs to local paths. Entries that are not file URIs, such as a web address,
// convert to null and are skipped, so the list may come out empty.
std::vector<std::string> paths_from_selection(GtkSelectionData* data) {
    std::vector<std::string> paths;
    g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
    for (char** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
        g_autofree char* path = g_filename_from_uri(*uri, nullptr, nullptr);
        if (path != nullptr) {
            paths.emplace_back(path);
        }
    }
    return paths;
}

// Tells whether the drag source offers files: GDK_NONE stands for no.
GdkAtom uri_list_target(GdkDragContext* context) {
    GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
    for (GList* target = gdk_drag_context_list_targets(context); target != nullptr;
         target = target->next) {
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list) {
            return uri_list;
        }
    }
    return GDK_NONE;
}

}  // namespace

DragTarget::DragTarget(GtkWidget* widget, Report report)
    : m_widget(widget), m_report(std::move(report)) {
    g_signal_connect(widget, "drag-motion", G_CALLBACK(motion_cb), this);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(drop_cb), this);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(leave_cb), this);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(data_received_cb), this);
}

DragTarget::~DragTarget() {
    // The idle callback holds a bare `this`, so a waiting one must not outlive the object.
    cancel_leave();
    g_signal_handlers_disconnect_by_data(m_widget, this);
}

void DragTarget::cancel_leave() {
    if (m_leave_source != 0) {
        // The id is zeroed as the source is removed, so a second call does nothing.
        g_source_remove(std::exchange(m_leave_source, 0));
    }
}

// GTK gives drag positions in logical pixels; the core has them in physical ones, fractions kept.
void DragTarget::step_at(Step step, GdkDragContext* context, gint x, gint y, guint time) {
    // GTK sends a leave just before a drop as well. Cancelling the waiting leave here keeps such a
    // drop from being reported as a drag that went away.
    cancel_leave();
    // With a scale factor of 2, a pointer at (10, 25) reaches the tracker as (20.0, 50.0).
    const double scale = gtk_widget_get_scale_factor(m_widget);
    const bool carries_files = uri_list_target(context) != GDK_NONE;
    follow((m_tracker.*step)(x * scale, y * scale, carries_files), context, time);
}

void DragTarget::follow(const DragTracker::Next& next, GdkDragContext* context, guint time) {
    if (next.ask_for_files) {
        // The answer arrives later in data_received_cb, with the same context.
        gtk_drag_get_data(m_widget, context, uri_list_target(context), time);
    }
    if (next.report && m_report) {
        m_report(*next.report);
    }
    if (next.finish) {
        // Success is TRUE and delete is FALSE: the drag is a copy, so the source keeps its data.
        gtk_drag_finish(context, TRUE, FALSE, time);
    }
}

gboolean DragTarget::motion_cb(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self) {
    static_cast<DragTarget*>(self)->step_at(&DragTracker::motion, context, x, y, time);
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    // TRUE ends the emission, which keeps the widget's class handler from running.
    return TRUE;
}

gboolean DragTarget::drop_cb(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                             gpointer self) {
    static_cast<DragTarget*>(self)->step_at(&DragTracker::drop, context, x, y, time);
    return TRUE;
}

void DragTarget::leave_cb(GtkWidget* widget, GdkDragContext*, guint, gpointer self) {
    auto* target = static_cast<DragTarget*>(self);
    // This signal has no return value to end it with, so the emission is stopped by name.
    g_signal_stop_emission_by_name(widget, "drag-leave");
    if (target->m_tracker.leave()) {
        // Whether this is a real leave or the one before a drop is known only once the signals
        // that follow have been handled.
        target->m_leave_source = g_idle_add(leave_settled_cb, target);
    }
}

gboolean DragTarget::leave_settled_cb(gpointer self) {
    auto* target = static_cast<DragTarget*>(self);
    // Cleared first because returning G_SOURCE_REMOVE destroys the source; a stale id would make
    // cancel_leave remove it a second time.
    target->m_leave_source = 0;
    const DragTracker::Next next = target->m_tracker.leave_settled();
    if (next.report && target->m_report) {
        target->m_report(*next.report);
    }
    return G_SOURCE_REMOVE;
}

void DragTarget::data_received_cb(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                  GtkSelectionData* data, guint, guint time, gpointer self) {
    auto* target = static_cast<DragTarget*>(self);
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    target->follow(target->m_tracker.files_received(paths_from_selection(data)), context, time);
}

}  // namespace tallyhop::platform::gtk
