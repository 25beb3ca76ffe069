// What a page may use without asking the user, decided in one place for both backends. Installing
// the site as its own application is the user's consent to what the site needs from its own pages
// (notifications, camera, microphone, the list of devices, and screen sharing, for which the
// desktop's own dialog still asks what to share); everything else, and everything another origin
// asks, is refused without a prompt: the shell has no prompt that could tell the user which page is
// asking.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tallyhop::platform {

enum class PermissionKind {
    notifications,
    camera,
    microphone,
    display_capture,
    device_info,  // the names of cameras and microphones
    geolocation,
    pointer_lock,
    clipboard_read,       // reading the clipboard without the user's paste
    media_key_system,     // encrypted media (DRM)
    website_data_access,  // a frame's own cookies and storage under another site
    media_plugins,        // installing missing media codecs
    other,                // a kind this shell does not know: refused
};

enum class RequestingFrame { top, sub_frame };

// One request may ask for several kinds at once (camera and microphone together).
struct PermissionRequest {
    std::span<const PermissionKind> kinds;
    // The top frame's origin ("https://host", with ":port" when not the scheme's default).
    std::string_view page_origin;
    RequestingFrame frame = RequestingFrame::top;
};

enum class PermissionAnswer { grant, deny };

// Granted only when each kind asked for is; a request for nothing is refused. `site_origins` are
// the site's own origins, as `page_origin` is written.
PermissionAnswer decide_permission(const PermissionRequest& request,
                                   std::span<const std::string> site_origins);

// The kind a page's permission query names (the Permissions standard's "notifications",
// "camera", ...); none for a name this shell does not decide, which the engine answers itself.
std::optional<PermissionKind> permission_kind_named(std::string_view name);

// The origin as `page_origin` is written: "scheme://host", ":port" added unless `port` is 0
// (the scheme's default).
std::string origin_text(std::string_view scheme, std::string_view host, int port);

}  // namespace tallyhop::platform
