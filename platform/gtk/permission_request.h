// A WebKit permission request put to the core's permission decision and answered as it says.
// WebKitGTK's requests name neither the asking frame nor its origin, so the page's origin stands
// for it: sub-frames cannot reach WebKit's notification request at all (page_notifications.js
// replaces their Notification), and the media kinds the site gets do not depend on the frame.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace tallyhop::platform::gtk {

// Always answers the request (allow or deny); a kind this shell does not know is denied.
void answer_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               const WebViewHooks& hooks);

// A page's navigator.permissions.query() answered as the decision would answer a request:
// "granted" or "denied" (there is never a prompt). The query names its frame's origin, not the
// frame: one of the page's own origin counts as the top frame (a sub-frame of the same origin is
// told "denied" for notifications by page_notifications.js). False for a name the decision does
// not know, which WebKit answers itself.
bool answer_permission_query(WebKitWebView* view, WebKitPermissionStateQuery* query,
                             const WebViewHooks& hooks);

// The origins WebKit is told before any page loads may show notifications: those of the hooks'
// site origins that the decision grants notifications in the top frame.
std::vector<std::string> pre_granted_notification_origins(const WebViewHooks& hooks);

}  // namespace tallyhop::platform::gtk
