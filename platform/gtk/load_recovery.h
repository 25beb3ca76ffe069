// What a window does when its page cannot be shown, so the user is never left with engine text
// or a dead page:
// - a failed load of the top frame shows the shell's own error page in its place (sub-frame
//   failures never reach it), and the address is tried again after a growing pause and as soon
//   as the network comes back;
// - an address the web view cannot show (a scheme without a handler, like mailto:) leaves the
//   current page in place;
// - a web process that ends unexpectedly is replaced by reloading the page once; a second end
//   within a short time shows the error page with a Reload button instead (crash_recovery.h);
// - a web process that stays unresponsive (a page spinning in a loop) is ended after a while and
//   the error page with a Reload button takes its place;
// - a failed top-frame load is one line on standard error, the address and the reason,
//   whatever failed (the name, the connection, the proxy's tunnel, TLS), bounded and at most one
//   per address a minute (load_failure_lines.h);
// - when no page of the site may be shown (the sandbox cannot start), the window shows the
//   shell's page saying why and refuses every other navigation, whoever asks for it.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/crash_recovery.h"
#include "platform/gtk/error_page.h"
#include "platform/gtk/resend_guard.h"
#include "platform/load_failure_lines.h"
#include "platform/retry_schedule.h"

namespace tallyhop::platform::gtk {

class LoadRecovery {
public:
    // `view` must outlive this object. Created before any other "decide-policy" handler of the
    // view, so the error page's button is answered here.
    // `guard` reloads the page without sending a form again; it must outlive this object.
    LoadRecovery(WebKitWebView* view, ResendGuard& guard);
    ~LoadRecovery();
    LoadRecovery(const LoadRecovery&) = delete;
    LoadRecovery& operator=(const LoadRecovery&) = delete;

    // Loads the page again: the failed address when the error page stands for one, or the start
    // page when that address is not of the start page's origin (a dead port of the site's host
    // would otherwise keep the user away from the site until a restart).
    void reload();
    // The window's first address, where Retry leads from a dead address elsewhere.
    void set_start_address(const std::string& uri);
    // Shows why no page of the site may be shown, for good: nothing else loads in the view.
    void refuse_pages(const std::string& uri, const std::string& reason);

private:
    void show_error_page(ErrorPageKind kind, const std::string& uri, const std::string& detail);
    void schedule_retry();
    void cancel_retry();
    void retry_now();
    std::string retry_address() const;

    gboolean refuse_error_answer(WebKitResponsePolicyDecision* decision);

    static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static gboolean retry_idle_cb(gpointer self);
    static gboolean load_failed_cb(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                   gpointer self);
    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static void network_changed_cb(GNetworkMonitor*, gboolean available, gpointer self);
    static gboolean retry_cb(gpointer self);
    static void responsive_changed_cb(GObject*, GParamSpec*, gpointer self);
    static gboolean unresponsive_cb(gpointer self);
    void cancel_unresponsive_timer();

    WebKitWebView* m_view;
    ResendGuard& m_guard;
    std::string m_start_uri;
    // The address the error page stands for; empty while the window shows a page of its own.
    std::string m_failed_uri;
    // An error answer without a page, refused in the response decision; the load then ends as
    // interrupted, and this says it failed.
    struct RefusedAnswer {
        std::string uri;
        std::string reason;        // English, for standard error
        std::string shown_reason;  // the user's language, for the error page
    } m_refused_answer;
    std::string m_refusal;              // why no page may be shown; empty when they may
    bool m_retrying = false;            // the error page is for an unreachable address
    bool m_error_page_pending = false;  // the next commit is the error page itself
    guint m_retry_source = 0;
    guint m_unresponsive_source = 0;  // ends a web process that stays unresponsive
    RetrySchedule m_retry_schedule;
    CrashRecovery m_crash_recovery;
    LoadFailureLines m_failure_lines;
};

}  // namespace tallyhop::platform::gtk
