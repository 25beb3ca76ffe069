// What the window answers WKWebView's two navigation questions, worked out without WebKit.
//
// A navigation action: a request WebKit marks as a download (a link with the download attribute)
// is the download rules' (download_gate.h) and never reaches the navigation policy, whatever its
// host; every other request is put to the policy, and a request for a new window is refused even
// when the policy allows it, so that a link to another host still reaches the launcher but no
// second window opens.
//
// A navigation response: an attachment (Content-Disposition: attachment) is downloaded even when
// the web view could show it, as WebKitGTK does on Linux; so is a response the web view cannot
// show. Where WKWebView has no download API (before macOS 11.3) such a response is cancelled.
#pragma once

#include <functional>
#include <string_view>

namespace tallyhop::platform::macos {

enum class ActionPolicy { allow, cancel, download };

struct NavigationActionFacts {
    bool marked_download = false;   // WKNavigationAction.shouldPerformDownload (macOS 11.3+)
    bool opens_new_window = false;  // no target frame
};

// `policy_allows` is called at most once, and never for a download.
ActionPolicy navigation_action_policy(const NavigationActionFacts& action,
                                      const std::function<bool()>& policy_allows);

enum class ResponsePolicy { show, download, cancel };

struct NavigationResponseFacts {
    bool can_show_mime_type = false;
    std::string_view content_disposition;  // the header's value, empty when absent
    bool downloads_available = false;      // macOS 11.3+
};

ResponsePolicy navigation_response_policy(const NavigationResponseFacts& response);

// Whether a Content-Disposition value's disposition type is "attachment" (any case; parameters
// and white space around the type do not matter), as WebKit reads it.
bool is_attachment(std::string_view content_disposition);

}  // namespace tallyhop::platform::macos
