#include "platform/gtk/resend_guard.h"

#include <embedded/platform_gtk_scripts.h>

#include "platform/form_resend.h"

namespace tallyhop::platform::gtk {
namespace {

// Its own private world: neither the page's scripts nor the bridge's see what runs there.
constexpr const char* history_world = "tallyhop-history";

// The engine refuses a return through the history to an entry that holds a form's data, and
// offers no way to load that entry with GET: the entry itself must lose the data.
void forget_form_data(WebKitWebView* view) {
    const std::string_view script = embedded::form_answer_history_js;
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()),
                                        history_world, nullptr, nullptr, nullptr, nullptr);
}

NavigationCause cause_of(WebKitNavigationType type) {
    switch (type) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return NavigationCause::link_click;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return NavigationCause::form_submission;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return NavigationCause::back_forward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            return NavigationCause::reload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return NavigationCause::form_resubmission;
        case WEBKIT_NAVIGATION_TYPE_OTHER:
            break;
    }
    return NavigationCause::other;
}

}  // namespace

ResendGuard::ResendGuard(WebKitWebView* view) : m_view(view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
}

void ResendGuard::reload() {
    const char* shown = webkit_web_view_get_uri(m_view);
    if (m_showing_form_answer && shown != nullptr) {
        // Once this load commits without a new form noted, load_changed_cb clears the flag and the
        // next call is a plain reload.
        webkit_web_view_load_uri(m_view, shown);
    } else {
        webkit_web_view_reload(m_view);
    }
}

void ResendGuard::load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    auto* guard = static_cast<ResendGuard*>(self);
    const char* shown = webkit_web_view_get_uri(view);
    guard->m_showing_form_answer = !guard->m_submitted_address.empty() &&
                                   g_strcmp0(shown, guard->m_submitted_address.c_str()) == 0;
    guard->m_submitted_address.clear();
    if (guard->m_showing_form_answer) {
        forget_form_data(view);
    }
}

ResendGuard::~ResendGuard() {
    // The idle callback holds a bare pointer to this object, so a pending one must not outlive it.
    if (m_load_source != 0) {
        g_source_remove(m_load_source);
    }
    g_signal_handlers_disconnect_by_data(m_view, this);
}

gboolean ResendGuard::decide_policy_cb(WebKitWebView* view, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* method = webkit_uri_request_get_http_method(request);
    const char* uri = webkit_uri_request_get_uri(request);
    auto* guard = static_cast<ResendGuard*>(self);
    // A redirect that keeps the method (307, 308) is still the user's own submission.
    const NavigationCause cause =
        webkit_navigation_action_is_redirect(action)
            ? NavigationCause::form_submission
            : cause_of(webkit_navigation_action_get_navigation_type(action));
    if (resend_verdict(method != nullptr ? method : "", cause) == ResendVerdict::proceed) {
        // Asking again as if this were a reload picks out the requests that must not be repeated;
        // only their addresses are noted.
        if (method != nullptr &&
            resend_verdict(method, NavigationCause::reload) == ResendVerdict::load_with_get) {
            guard->m_submitted_address = uri != nullptr ? uri : "";
        }
        return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    // The top page's own address is loaded again with GET; a sub-frame's form is just not sent.
    const char* shown = webkit_web_view_get_uri(view);
    // One pending load is enough: a further refusal before it has run still stops the navigation
    // but schedules nothing.
    if (uri != nullptr && g_strcmp0(uri, shown) == 0 && guard->m_load_source == 0) {
        guard->m_address = uri;
        // Not from inside the decision: the new load starts once WebKit is done with this one.
        guard->m_load_source = g_idle_add(load_with_get_cb, guard);
    }
    return TRUE;
}

gboolean ResendGuard::load_with_get_cb(gpointer self) {
    auto* guard = static_cast<ResendGuard*>(self);
    // The source ends with this call; a kept id would block later loads in decide_policy_cb and
    // have the destructor remove a source that is gone.
    guard->m_load_source = 0;
    webkit_web_view_load_uri(guard->m_view, guard->m_address.c_str());
    return G_SOURCE_REMOVE;
}

}  // namespace tallyhop::platform::gtk
