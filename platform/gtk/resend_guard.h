// Keeps the web view from sending a form again that the user did not submit again: a reload of
// the answer to a form (View > Reload, F5/Ctrl+R, the reload after the web process ended) loads
// the page's address with GET instead, and so does a return to it through the history, as the
// answer's history entry loses the form's data once the answer is shown. The shell's own reloads
// ask reload() here; any other navigation that would send a form again is refused in the policy
// decision, and the top page's own address is loaded with GET in its place.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tallyhop::platform::gtk {

class ResendGuard {
public:
    // `view` must outlive this object. Created before the view's other "decide-policy"
    // handlers, so a refused resend never reaches them.
    explicit ResendGuard(WebKitWebView* view);
    ~ResendGuard();
    ResendGuard(const ResendGuard&) = delete;
    ResendGuard& operator=(const ResendGuard&) = delete;

    // Loads the shown page again: with GET when it is the answer to a form. Reloading such a
    // page would send the form again (as the engine does after its web process ended).
    void reload();

private:
    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static gboolean load_with_get_cb(gpointer self);

    WebKitWebView* m_view;
    std::string m_address;  // what to load with GET once WebKit is done with the refused one
    guint m_load_source = 0;
    std::string m_submitted_address;     // a form sent by the user, until its answer commits
    bool m_showing_form_answer = false;  // the shown page is the answer to a form
};

}  // namespace tallyhop::platform::gtk
