// The web view of a shell window: a WebKitWebView configured from the core's hooks, with the "ipc"
// message handler, the page-world window.ipc binding, navigation decisions, media permission,
// and every drag taken by the shell.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/load_recovery.h"
#include "platform/gtk/loading_indicator.h"
#include "platform/gtk/resend_guard.h"
#include "platform/platform.h"

namespace tallyhop::platform::gtk {

class DragTarget;

class GtkShellWebView final : public WebView {
public:
    GtkShellWebView(WebKitWebContext* context, std::string label, std::string window_label,
                    WebViewHooks hooks, bool developer_extras);
    ~GtkShellWebView() override;
    GtkShellWebView(const GtkShellWebView&) = delete;
    GtkShellWebView& operator=(const GtkShellWebView&) = delete;

    // The shell web view that owns `view`, or null when it is not one of ours or already gone.
    static GtkShellWebView* from(WebKitWebView* view);

    GtkWidget* widget() const { return GTK_WIDGET(m_view.get()); }
    // What the window packs: the web view with its loading line.
    GtkWidget* container() const { return m_indicator->widget(); }
    // View > Reload: the page again, or the address that failed to load.
    void reload() { m_recovery->reload(); }
    void load(const std::string& url);
    // In place of load(): the shell's page saying why no page of the site may be shown.
    void refuse_pages(const std::string& url, const std::string& reason);
    // Answers one request to the "ipc" scheme through the core.
    void handle_ipc_request(WebKitURISchemeRequest* request);
    // View > Zoom In, Zoom Out, Actual Size (and Control with the wheel): the page's zoom level
    // in fixed steps.
    void zoom_in();
    void zoom_out();
    void reset_zoom();
    // Back and forward in the view's history, only to addresses on the site.
    void go_back();
    void go_forward();
    WebKitWebView* view() const { return m_view.get(); }

    std::string label() const override { return m_label; }
    std::string window_label() const override { return m_window_label; }
    std::string url() const override;
    const PageCaller& page_caller() const override { return m_caller; }
    void evaluate_script(std::string script) override;
    void print() override;
    void set_zoom(double factor) override;
    void set_focus() override;
    void copy() override;
    void cut() override;
    void paste() override;
    void select_all() override;
    void undo() override;
    void redo() override;

private:
    void install_user_content(WebKitUserContentManager* content);
    void connect_signals();
    void editing_command(const char* command);

    static void script_message_cb(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer self);
    static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* create_cb(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean context_menu_cb(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                    WebKitHitTestResult*, gpointer);
    static gboolean scroll_cb(GtkWidget*, GdkEventScroll* event, gpointer self);
    static gboolean button_press_cb(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean permission_request_cb(WebKitWebView* webview, WebKitPermissionRequest* request,
                                          gpointer self);
    static gboolean query_permission_state_cb(WebKitWebView* webview,
                                              WebKitPermissionStateQuery* query, gpointer self);

    std::string m_label;
    std::string m_window_label;
    WebViewHooks m_hooks;
    // Points at this view until it is destroyed; the page evaluator holds it weakly, so an answer
    // that arrives after the view has gone is dropped.
    std::shared_ptr<GtkShellWebView*> m_lifetime;
    // What every page call of this view carries.
    PageCaller m_caller;
    GObjectPtr<WebKitWebView> m_view;
    std::unique_ptr<LoadingIndicator> m_indicator;
    std::unique_ptr<ResendGuard> m_resend_guard;
    std::unique_ptr<LoadRecovery> m_recovery;
    bool m_loaded_once = false;

    // Smooth wheel deltas with Control held, until they add up to one zoom step.
    double m_zoom_scroll = 0;

    // Takes every drag over the view.
    std::unique_ptr<DragTarget> m_drags;
};

}  // namespace tallyhop::platform::gtk
