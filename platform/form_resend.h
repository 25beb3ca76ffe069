// Whether a top-frame navigation may send a form's data again. Only the user's own submission
// sends a form: a reload (the menu, its key, or the reload after the page's web process ended)
// or a return through the history to the answer of a form would send the same order or payment
// a second time without asking. Such a navigation loads the page's address with GET instead,
// which is how the page looks without a second submission.
#pragma once

#include <string_view>

namespace tallyhop::platform {

// Why the web view navigates, as the engine tells it.
enum class NavigationCause {
    link_click,
    form_submission,
    back_forward,
    reload,
    form_resubmission,
    other,
};

enum class ResendVerdict {
    proceed,        // nothing is sent again
    load_with_get,  // refuse this navigation and load its address with GET
};

ResendVerdict resend_verdict(std::string_view http_method, NavigationCause cause);

}  // namespace tallyhop::platform
