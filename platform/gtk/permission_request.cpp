// WebKit permission requests translated for the core's decision.
#include "platform/gtk/permission_request.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyhop::platform::gtk {
namespace {

// One request can ask for several things: a call with picture and sound gives camera and
// microphone together. The kinds are decided as one, since the request can only be allowed or
// denied whole.
std::vector<PermissionKind> kinds_of(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        return {PermissionKind::notifications};
    }
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        std::vector<PermissionKind> kinds;
        if (webkit_user_media_permission_is_for_video_device(media)) {
            kinds.push_back(PermissionKind::camera);
        }
        if (webkit_user_media_permission_is_for_audio_device(media)) {
            kinds.push_back(PermissionKind::microphone);
        }
        if (webkit_user_media_permission_is_for_display_device(media)) {
            kinds.push_back(PermissionKind::display_capture);
        }
        // Empty when the request names none of the three devices; the hook then gets an empty
        // list.
        return kinds;
    }
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
        return {PermissionKind::device_info};
    }
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) {
        return {PermissionKind::geolocation};
    }
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) {
        return {PermissionKind::pointer_lock};
    }
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
        return {PermissionKind::clipboard_read};
    }
    if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) {
        return {PermissionKind::media_key_system};
    }
    if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
        return {PermissionKind::website_data_access};
    }
    // A request type not listed above still reaches the hook, as `other`, and is not dropped
    // unanswered.
    return {PermissionKind::other};
}

// A third-party frame asking for its storage is a sub-frame by what it asks; for the other kinds
// see the header.
RequestingFrame frame_of(WebKitPermissionRequest* request) {
    return WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request) ? RequestingFrame::sub_frame
                                                                     : RequestingFrame::top;
}

std::string origin_text(WebKitSecurityOrigin* origin) {
    g_autofree char* text = webkit_security_origin_to_string(origin);
    // A std::string cannot be built from null, so an origin without text becomes the empty string.
    return text != nullptr ? text : "";
}

std::string page_origin(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    // The view has no address before its first load; the origin is then empty and the hook is
    // still asked.
    if (uri == nullptr) {
        return {};
    }
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
    std::string text = origin_text(origin);
    webkit_security_origin_unref(origin);
    return text;
}

}  // namespace

// Answers the request before returning, on both paths. Without a decision hook, and for any answer
// other than grant, the request is denied. The origin passed on is that of the page in the view,
// even when a frame inside it made the request.
void answer_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               const WebViewHooks& hooks) {
    const std::vector<PermissionKind> kinds = kinds_of(request);
    const std::string origin = page_origin(view);
    if (hooks.decide_permission &&
        hooks.decide_permission({kinds, origin, frame_of(request)}) == PermissionAnswer::grant) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
}

bool answer_permission_query(WebKitWebView* view, WebKitPermissionStateQuery* query,
                             const WebViewHooks& hooks) {
    const std::optional<PermissionKind> kind =
        permission_kind_named(webkit_permission_state_query_get_name(query));
    // Returning false leaves the query unfinished. This happens for a name that matches no known
    // kind and when there is no hook to decide.
    if (!kind || !hooks.decide_permission) {
        return false;
    }
    const std::string page = page_origin(view);
    // The frame is told apart by origin alone: a query from another host's frame differs from the
    // page and counts as a sub-frame, while a frame of the page's own origin counts as top.
    const RequestingFrame frame =
        origin_text(webkit_permission_state_query_get_security_origin(query)) == page
            ? RequestingFrame::top
            : RequestingFrame::sub_frame;
    const PermissionKind kinds[] = {*kind};
    // The page is told granted or denied and never that it would be prompted, because the same
    // hook decides the real request without asking through WebKit.
    webkit_permission_state_query_finish(
        query, hooks.decide_permission({kinds, page, frame}) == PermissionAnswer::grant
                   ? WEBKIT_PERMISSION_STATE_GRANTED
                   : WEBKIT_PERMISSION_STATE_DENIED);
    return true;
}

// Puts each listed origin through the same hook as a live request from a top frame, so what is
// granted in advance matches what a request would get. The result keeps the list's order, and
// without a hook it is empty.
std::vector<std::string> pre_granted_notification_origins(const WebViewHooks& hooks) {
    std::vector<std::string> granted;
    if (!hooks.decide_permission) {
        return granted;
    }
    constexpr PermissionKind notifications[] = {PermissionKind::notifications};
    for (const std::string& origin : hooks.notification_origins) {
        if (hooks.decide_permission({notifications, origin, RequestingFrame::top}) ==
            PermissionAnswer::grant) {
            granted.push_back(origin);
        }
    }
    return granted;
}

}  // namespace tallyhop::platform::gtk
