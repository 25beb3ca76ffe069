/*
 * Judges requests and responses from plain facts and keeps no state, so each answer stands alone.
 */
#include "platform/macos/navigation_decisions.h"

#include "base/text.h"

namespace tallyhop::platform::macos {
namespace {

std::string_view trim_http_white_space(std::string_view text) {
    constexpr std::string_view white = " \t";
    const auto first = text.find_first_not_of(white);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(white) - first + 1);
}

}  // namespace

ActionPolicy navigation_action_policy(const NavigationActionFacts& action,
                                      const std::function<bool()>& policy_allows) {
    if (action.marked_download) {
        return ActionPolicy::download;
    }
    // An empty function counts as permission. The call precedes the new-window test because
    // short-circuiting past it would hide such requests from the policy.
    const bool allowed = !policy_allows || policy_allows();
    if (!allowed || action.opens_new_window) {
        return ActionPolicy::cancel;
    }
    return ActionPolicy::allow;
}

bool is_attachment(std::string_view content_disposition) {
    // Without a semicolon, find gives npos and the whole value is taken. " Attachment ;
    // filename=a" yields "Attachment"; an empty value yields an empty type, which is no
    // attachment.
    const std::string_view type =
        trim_http_white_space(content_disposition.substr(0, content_disposition.find(';')));
    return equals_ignoring_ascii_case(type, "attachment");
}

ResponsePolicy navigation_response_policy(const NavigationResponseFacts& response) {
    if (response.can_show_mime_type && !is_attachment(response.content_disposition)) {
        return ResponsePolicy::show;
    }
    return response.downloads_available ? ResponsePolicy::download : ResponsePolicy::cancel;
}

}  // namespace tallyhop::platform::macos
