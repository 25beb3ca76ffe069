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

// The origins WebKit is told before any page loads may show notifications: those of the hooks'
// site origins that the decision grants notifications in the top frame.
std::vector<std::string> pre_granted_notification_origins(const WebViewHooks& hooks);

}  // namespace tallyhop::platform::gtk
