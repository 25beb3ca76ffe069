#include "platform/form_resend.h"

namespace tallyhop::platform {

ResendVerdict resend_verdict(std::string_view http_method, NavigationCause cause) {
    // Methods are case-sensitive; the engine sends them as the page wrote them, upper-case for a
    // form. A GET or HEAD carries no body, so repeating it sends nothing new.
    const bool carries_body = http_method != "GET" && http_method != "HEAD" && !http_method.empty();
    if (!carries_body || cause == NavigationCause::form_submission) {
        return ResendVerdict::proceed;
    }
    return ResendVerdict::load_with_get;
}

}  // namespace tallyhop::platform
