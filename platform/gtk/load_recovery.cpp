/*
 * Keeps one web view usable when a load fails, its web process ends or hangs, or pages are refused
 * outright. WebKit's signals lead here to an error page, a reload or a retry. While an error page
 * stands in for an address, m_failed_uri holds that address, and the commit of a real page clears
 * it. m_retrying marks the failures that are retried without the user. One pending retry at most
 * exists, in m_retry_source, whether timed or idle. A non-empty m_refusal overrides the rest:
 * reloads do nothing and navigations are ignored.
 */
#include "platform/gtk/load_recovery.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/gtk/gettext_translation.h"

namespace tallyhop::platform::gtk {
namespace {

// How long a web process may stay unresponsive before it is ended, on top of the few seconds
// WebKit waits before calling it unresponsive: a page busy for a moment is left to finish.
constexpr guint unresponsive_seconds = 10;

// Not failures: the user or the navigation policy stopped the load, or it became a download.
bool is_interruption(const GError* error) {
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
           g_error_matches(error, WEBKIT_POLICY_ERROR,
                           WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
           g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD) ||
           error->domain == WEBKIT_DOWNLOAD_ERROR;
}

// The address was reached, or never needed the network: the web view has no way to show it.
bool cannot_be_shown(const GError* error) {
    // These errors leave the current page in place and start no retry, since asking again would
    // give the same result.
    return g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) ||
           g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL);
}

// Scheme, host and port: two addresses of one origin share them.
std::string origin_of(const std::string& uri) {
    // The port is always written out so that equal origins compare equal as strings: an https
    // address without a port and the same one with :443 both end in ":443". A scheme other than
    // http and https without a port ends in ":-1". An address that doesn't parse or has no host
    // gives an empty string, which callers must not treat as a match.
    g_autoptr(GUri) parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (parsed == nullptr || g_uri_get_host(parsed) == nullptr) {
        return {};
    }
    const char* scheme = g_uri_get_scheme(parsed);
    const int port = g_uri_get_port(parsed);
    const int default_port = g_strcmp0(scheme, "https") == 0  ? 443
                             : g_strcmp0(scheme, "http") == 0 ? 80
                                                              : -1;
    return std::string(scheme) + "://" + g_uri_get_host(parsed) + ":" +
           std::to_string(port == -1 ? default_port : port);
}

std::string host_of(const std::string& uri) {
    g_autoptr(GUri) parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = parsed != nullptr ? g_uri_get_host(parsed) : nullptr;
    return host != nullptr ? host : "";
}

// English; the error page shows it translated.
std::string_view termination_reason(WebKitWebProcessTerminationReason reason) {
    return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
               ? translatable("it used too much memory")
               : translatable("it crashed");
}

}  // namespace

// The callbacks receive this object as a raw pointer, so it must stay at one address for as long
// as they are connected.
LoadRecovery::LoadRecovery(WebKitWebView* view, ResendGuard& guard) : m_view(view), m_guard(guard) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(load_failed_cb), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), this);
    g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(responsive_changed_cb),
                     this);
    g_signal_connect(g_network_monitor_get_default(), "network-changed",
                     G_CALLBACK(network_changed_cb), this);
}

// Both timers and both signal sources hold a raw pointer to this object. The network monitor is
// shared by the whole process and outlives it, so a handler left connected would run on freed
// memory. The view must still exist here.
LoadRecovery::~LoadRecovery() {
    cancel_retry();
    cancel_unresponsive_timer();
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(g_network_monitor_get_default(), this);
}

// With no failed address the page itself is reloaded through the guard. With one, a reload would
// only bring back the error page, so the address behind it is loaded instead.
void LoadRecovery::reload() {
    if (!m_refusal.empty()) {
        return;
    }
    if (m_failed_uri.empty()) {
        m_guard.reload();
    } else {
        retry_now();
    }
}

void LoadRecovery::set_start_address(const std::string& uri) {
    m_start_uri = uri;
}

// The refusal is set before its page is shown, because decide_policy_cb and
// web_process_terminated_cb go by it. A pending retry is dropped first, or it would later try to
// load over the refusal page.
void LoadRecovery::refuse_pages(const std::string& uri, const std::string& reason) {
    cancel_retry();
    m_refusal = reason;
    show_error_page(ErrorPageKind::sandbox_unavailable, uri, reason);
}

void LoadRecovery::retry_now() {
    cancel_retry();
    webkit_web_view_load_uri(m_view, retry_address().c_str());
}

// A failure on the start address's own origin retries the exact page. A failure elsewhere, or one
// whose origin can't be read, goes back to the start address. For example, with a start address on
// port 443, a failure on port 8443 of the same host retries the start address. Without a start
// address the failed one is always used.
std::string LoadRecovery::retry_address() const {
    const std::string failed_origin = origin_of(m_failed_uri);
    if (m_start_uri.empty() ||
        (!failed_origin.empty() && failed_origin == origin_of(m_start_uri))) {
        return m_failed_uri;
    }
    return m_start_uri;
}

// The error page stands in for the failed address, so reloading it (its button) tries that
// address again.
void LoadRecovery::show_error_page(ErrorPageKind kind, const std::string& uri,
                                   const std::string& detail) {
    // These fields are set before the load because the callbacks it triggers read them: the
    // pending flag lets the error page through a refusal and tells its commit from that of a real
    // page. Only the unreachable kind is retried unasked; a crashed or unresponsive page waits for
    // the user.
    m_failed_uri = uri;
    m_retrying = kind == ErrorPageKind::unreachable;
    m_error_page_pending = true;
    const std::string html = render_error_page(kind, host_of(uri), detail);
    webkit_web_view_load_alternate_html(m_view, html.c_str(), uri.c_str(), nullptr);
}

void LoadRecovery::schedule_retry() {
    // Overwriting the id of a live source would leave a timer that nothing can cancel.
    cancel_retry();
    m_retry_source = g_timeout_add_seconds(m_retry_schedule.next_delay_seconds(), retry_cb, this);
}

void LoadRecovery::cancel_retry() {
    if (m_retry_source != 0) {
        g_source_remove(m_retry_source);
        m_retry_source = 0;
    }
}

// A proxy that refuses the tunnel (403, 502...) answers in the site's place, with no page: the
// engine would take that answer for a download and end the load as "interrupted", leaving the
// window blank. An error status without a page the view can show is a failed load.
gboolean LoadRecovery::refuse_error_answer(WebKitResponsePolicyDecision* decision) {
    // Subframes and downloads inside a page keep WebKit's default handling, and so does an error
    // status that brings a page: a 404 with HTML is shown as the site sent it, while a 502 with an
    // unsupported type goes on to be refused.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision) ||
        webkit_response_policy_decision_is_mime_type_supported(decision)) {
        return FALSE;
    }
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const guint status = webkit_uri_response_get_status_code(response);
    if (status < 400) {
        return FALSE;
    }
    const char* uri = webkit_uri_response_get_uri(response);
    const std::string answer = std::to_string(status) + " " + soup_status_get_phrase(status);
    // Stored before the decision is ignored, because load_failed_cb looks it up by address to tell
    // this interruption from a harmless one. The first text goes to the log in English, the second
    // to the error page in the user's language.
    m_refused_answer = {
        uri != nullptr ? uri : "", "the server or its proxy answered " + answer,
        fill_placeholders(translation().translate("the server or its proxy answered {status}"),
                          {{"status", answer}})};
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
}

gboolean LoadRecovery::decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return static_cast<LoadRecovery*>(self)->refuse_error_answer(
            WEBKIT_RESPONSE_POLICY_DECISION(decision));
    }
    auto* recovery = static_cast<LoadRecovery*>(self);
    // Under a refusal only the error page's own load gets through, and only until it commits.
    if (!recovery->m_refusal.empty() && !recovery->m_error_page_pending) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The error page's button navigates to this marker address. It is never loaded itself; it only
    // signals that the user wants another try.
    if (uri == nullptr || g_strcmp0(uri, error_page_retry_address) != 0) {
        return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    if (!recovery->m_failed_uri.empty()) {
        // Not from inside the decision: the new load starts once WebKit is done with this one.
        recovery->cancel_retry();
        // Sharing m_retry_source with the timed retry lets cancel_retry, and so the destructor,
        // stop this one too.
        recovery->m_retry_source = g_idle_add(retry_idle_cb, recovery);
    }
    return TRUE;
}

gboolean LoadRecovery::retry_idle_cb(gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    // GLib drops the source once this returns, so the id is cleared first; otherwise cancel_retry
    // would try to remove a source that no longer exists.
    recovery->m_retry_source = 0;
    if (!recovery->m_failed_uri.empty()) {
        recovery->retry_now();
    }
    return G_SOURCE_REMOVE;
}

gboolean LoadRecovery::load_failed_cb(WebKitWebView*, WebKitLoadEvent, const char* uri,
                                      GError* error, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    const std::string address = uri != nullptr ? uri : "";
    std::string reason = error->message;
    std::string shown_reason = reason;  // the engine's own message, in whatever language it has
    // Checked before is_interruption, which would otherwise swallow the failure. The exchange
    // empties the record, so one refused answer explains one failure only.
    if (!recovery->m_refused_answer.uri.empty() && recovery->m_refused_answer.uri == address) {
        // The interruption is the refused error answer: a failure after all.
        RefusedAnswer refused = std::exchange(recovery->m_refused_answer, {});
        reason = std::move(refused.reason);
        shown_reason = std::move(refused.shown_reason);
    } else if (is_interruption(error)) {
        return FALSE;
    }
    // The log gets the English or engine reason, and m_failure_lines decides which lines, if any,
    // this failure prints.
    for (const std::string& line : recovery->m_failure_lines.failed(address, reason)) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
    if (cannot_be_shown(error)) {
        return TRUE;  // the current page stays
    }
    recovery->show_error_page(ErrorPageKind::unreachable, address, shown_reason);
    recovery->schedule_retry();
    // TRUE tells WebKit the failure is handled, so it doesn't put its own error page over this
    // one.
    return TRUE;
}

void LoadRecovery::load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    // The error page commits like any other. Without this early return its commit would clear the
    // failed address and cancel the retry just scheduled for it.
    if (recovery->m_error_page_pending) {
        recovery->m_error_page_pending = false;
        return;
    }
    // A page of the site itself is shown again.
    recovery->cancel_retry();
    recovery->m_failed_uri.clear();
    recovery->m_retrying = false;
    recovery->m_retry_schedule.start_over();
}

void LoadRecovery::web_process_terminated_cb(WebKitWebView*,
                                             WebKitWebProcessTerminationReason reason,
                                             gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    // unresponsive_cb ends the process this way and shows its own page, so nothing is left to do
    // here.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
        return;
    }
    // The refusal page's own process ended: it is shown again for the same address, never reloaded
    // as a site.
    if (!recovery->m_refusal.empty()) {
        recovery->show_error_page(ErrorPageKind::sandbox_unavailable, recovery->m_failed_uri,
                                  recovery->m_refusal);
        return;
    }
    const char* current = webkit_web_view_get_uri(recovery->m_view);
    const std::string uri = current != nullptr ? current : recovery->m_failed_uri;
    // CrashRecovery judges from the times of earlier ends whether to reload once more or stop at a
    // page with a button, which keeps a page that crashes on every load from reloading forever.
    const bool recent = recovery->m_crash_recovery.process_ended(CrashRecovery::Clock::now()) ==
                        CrashRecovery::Next::show_page;
    std::fprintf(stderr, "tallyhop: the page's web process ended (%s); %s\n",
                 std::string(termination_reason(reason)).c_str(),
                 recent ? "showing a Reload button" : "reloading the page");
    std::fflush(stderr);
    recovery->cancel_retry();
    if (recent) {
        recovery->show_error_page(ErrorPageKind::crashed, uri,
                                  translation().translate(termination_reason(reason)));
    } else {
        recovery->m_guard.reload();
    }
}

void LoadRecovery::responsive_changed_cb(GObject*, GParamSpec*, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    // The property notifies in both directions, so the timer restarts with each change. A page
    // that hangs for 6 seconds, answers, then hangs again gets the full 10 seconds anew.
    recovery->cancel_unresponsive_timer();
    if (!webkit_web_view_get_is_web_process_responsive(recovery->m_view)) {
        recovery->m_unresponsive_source =
            g_timeout_add_seconds(unresponsive_seconds, unresponsive_cb, recovery);
    }
}

void LoadRecovery::cancel_unresponsive_timer() {
    if (m_unresponsive_source != 0) {
        g_source_remove(m_unresponsive_source);
        m_unresponsive_source = 0;
    }
}

// Ended by the shell, the process's end is not a crash: the page says it stopped responding.
gboolean LoadRecovery::unresponsive_cb(gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    recovery->m_unresponsive_source = 0;
    // The address is read before the process is ended and the error page takes its place.
    const char* current = webkit_web_view_get_uri(recovery->m_view);
    const std::string uri = current != nullptr ? current : recovery->m_failed_uri;
    std::fprintf(stderr,
                 "tallyhop: the page's web process stopped responding; ending it and showing a "
                 "Reload button\n");
    std::fflush(stderr);
    recovery->cancel_retry();
    webkit_web_view_terminate_web_process(recovery->m_view);
    recovery->show_error_page(ErrorPageKind::unresponsive, uri,
                              translation().translate("it stopped responding"));
    return G_SOURCE_REMOVE;
}

void LoadRecovery::network_changed_cb(GNetworkMonitor*, gboolean available, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    // A network that comes back cuts the wait for the timed retry short, but only for unreachable
    // pages; a crash page has no link to the network.
    if (available && recovery->m_retrying && !recovery->m_failed_uri.empty()) {
        recovery->retry_now();
    }
}

gboolean LoadRecovery::retry_cb(gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    // The source ends with this call, so its id must not stay behind for cancel_retry. The
    // conditions are checked again because the failure may have been settled since the timer was
    // set.
    recovery->m_retry_source = 0;
    if (recovery->m_retrying && !recovery->m_failed_uri.empty()) {
        webkit_web_view_load_uri(recovery->m_view, recovery->m_failed_uri.c_str());
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tallyhop::platform::gtk
