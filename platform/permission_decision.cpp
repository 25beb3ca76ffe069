// The permission table: which kinds the site's own pages get, and from which frames.
#include "platform/permission_decision.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tallyhop::platform {
namespace {

enum class Grant {
    never,
    site_page,       // a page of the site, from any of its frames
    site_top_frame,  // the site's top frame alone
};

Grant grant_of(PermissionKind kind) {
    switch (kind) {
        // The site is its own application: its notifications are the application's. A frame
        // inside it (an embed, an advert, a frame of its other host) is not the site speaking.
        case PermissionKind::notifications:
            return Grant::site_top_frame;
        // WebKit lets a sub-frame ask for media only when the site's page delegated it (the
        // frame's allow attribute), so the page decides which of its frames may.
        case PermissionKind::camera:
        case PermissionKind::microphone:
        case PermissionKind::device_info:
        case PermissionKind::display_capture:
            return Grant::site_page;
        // Where the user is, the pointer held by a frame, the clipboard's contents, DRM modules,
        // cross-site storage and codec installs are none of what installing the site consents to.
        case PermissionKind::geolocation:
        case PermissionKind::pointer_lock:
        case PermissionKind::clipboard_read:
        case PermissionKind::media_key_system:
        case PermissionKind::website_data_access:
        case PermissionKind::media_plugins:
        case PermissionKind::other:
            return Grant::never;
    }
    return Grant::never;
}

}  // namespace

PermissionAnswer decide_permission(const PermissionRequest& request,
                                   std::span<const std::string> site_origins) {
    const bool site_page =
        std::ranges::find(site_origins, request.page_origin) != site_origins.end();
    const auto granted = [&](PermissionKind kind) {
        switch (grant_of(kind)) {
            case Grant::site_page:
                return site_page;
            case Grant::site_top_frame:
                return site_page && request.frame == RequestingFrame::top;
            case Grant::never:
                return false;
        }
        return false;
    };
    return !request.kinds.empty() && std::ranges::all_of(request.kinds, granted)
               ? PermissionAnswer::grant
               : PermissionAnswer::deny;
}

std::optional<PermissionKind> permission_kind_named(std::string_view name) {
    static constexpr std::pair<std::string_view, PermissionKind> names[] = {
        {"notifications", PermissionKind::notifications},
        {"camera", PermissionKind::camera},
        {"microphone", PermissionKind::microphone},
        {"display-capture", PermissionKind::display_capture},
        {"geolocation", PermissionKind::geolocation},
        {"clipboard-read", PermissionKind::clipboard_read},
    };
    const auto* found =
        std::ranges::find(names, name, &std::pair<std::string_view, PermissionKind>::first);
    return found != std::end(names) ? std::optional(found->second) : std::nullopt;
}

std::string origin_text(std::string_view scheme, std::string_view host, int port) {
    std::string origin = std::string(scheme) + "://" + std::string(host);
    if (port != 0) {
        origin += ":" + std::to_string(port);
    }
    return origin;
}

}  // namespace tallyhop::platform
