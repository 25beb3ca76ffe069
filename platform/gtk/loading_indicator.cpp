/*
 * A load start arms a one-second timer, and the bar appears only if that timer finds the view
 * still loading, so quick loads never flash it. From then on progress notifications move the bar,
 * until the end of the load hides it and disarms the timer. m_delay_source is nonzero only while a
 * timer is pending. The timer and the signal handlers hold a raw pointer to the indicator, so the
 * destructor has to remove both.
 */
#include "platform/gtk/loading_indicator.h"

#include <algorithm>

#include "platform/gtk/gettext_translation.h"

namespace tallyhop::platform::gtk {
namespace {

constexpr guint show_after_ms = 1000;
constexpr const char* line_style =
    "progressbar trough { min-height: 3px; background: transparent; border: none; }\n"
    "progressbar progress { min-height: 3px; background: #3b5bdb; border: none;"
    " border-radius: 0; }\n";

void apply_style(GtkWidget* bar) {
    // The style context keeps its own reference to the provider, so the local one can be dropped
    // on return.
    g_autoptr(GtkCssProvider) provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, line_style, -1, nullptr);
    const auto add = [&provider](GtkWidget* widget) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                       GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    };
    // The trough and progress nodes take the bar's providers.
    add(bar);
}

}  // namespace

LoadingIndicator::LoadingIndicator(WebKitWebView* view) : m_view(view) {
    m_overlay = GObjectPtr<GtkWidget>::retain(gtk_overlay_new());
    gtk_container_add(GTK_CONTAINER(m_overlay.get()), GTK_WIDGET(view));
    m_bar = gtk_progress_bar_new();
    // A screen reader says what the bar is, not just a percentage.
    atk_object_set_name(gtk_widget_get_accessible(m_bar),
                        translation().translate("Loading page").c_str());
    apply_style(m_bar);
    gtk_widget_set_valign(m_bar, GTK_ALIGN_START);
    gtk_widget_set_halign(m_bar, GTK_ALIGN_FILL);
    // A show-all on the window skips the bar, which stays hidden until delay_cb shows it.
    gtk_widget_set_no_show_all(m_bar, TRUE);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay.get()), m_bar);
    // The line never takes clicks meant for the page.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(m_overlay.get()), m_bar, TRUE);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(progress_cb), this);
}

LoadingIndicator::~LoadingIndicator() {
    if (m_delay_source != 0) {
        g_source_remove(m_delay_source);
    }
    g_signal_handlers_disconnect_by_data(m_view, this);
}

// Runs at a load's start as well as at its end: a second start without a finish in between would
// otherwise overwrite the first timer's id and leave that timer running.
void LoadingIndicator::stop() {
    if (m_delay_source != 0) {
        g_source_remove(m_delay_source);
        m_delay_source = 0;
    }
    gtk_widget_hide(m_bar);
}

void LoadingIndicator::load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* indicator = static_cast<LoadingIndicator*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
        indicator->stop();
        indicator->m_delay_source = g_timeout_add(show_after_ms, delay_cb, indicator);
    } else if (event == WEBKIT_LOAD_FINISHED) {
        indicator->stop();
    }
}

gboolean LoadingIndicator::delay_cb(gpointer self) {
    auto* indicator = static_cast<LoadingIndicator*>(self);
    // Returning G_SOURCE_REMOVE destroys this source, so its id is forgotten first; stop() or the
    // destructor would otherwise try to remove a source that no longer exists.
    indicator->m_delay_source = 0;
    if (webkit_web_view_is_loading(indicator->m_view)) {
        // Never an empty line: something visible from the first moment.
        const double progress = webkit_web_view_get_estimated_load_progress(indicator->m_view);
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(indicator->m_bar), std::max(progress, 0.1));
        gtk_widget_show(indicator->m_bar);
    }
    return G_SOURCE_REMOVE;
}

void LoadingIndicator::progress_cb(GObject*, GParamSpec*, gpointer self) {
    auto* indicator = static_cast<LoadingIndicator*>(self);
    // Updates that arrive while the bar is hidden can be skipped, because delay_cb reads the
    // current estimate itself when it shows the bar.
    if (gtk_widget_get_visible(indicator->m_bar)) {
        const double progress = webkit_web_view_get_estimated_load_progress(indicator->m_view);
        // The same floor as in delay_cb: an estimate of 0.05 is drawn as 0.1, one of 0.6 as it is.
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(indicator->m_bar), std::max(progress, 0.1));
    }
}

}  // namespace tallyhop::platform::gtk
