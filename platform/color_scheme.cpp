// The desktop style decision.
#include "platform/color_scheme.h"

namespace tallyhop::platform {

Theme desktop_theme(std::optional<std::uint32_t> portal_color_scheme, Theme gtk_theme) {
    if (!portal_color_scheme) {
        return gtk_theme;
    }
    // The enum's fixed underlying type makes the cast valid for any number. A value such as 7
    // matches no case and falls through to the GTK theme below.
    switch (static_cast<PortalColorScheme>(*portal_color_scheme)) {
        case PortalColorScheme::prefer_dark:
            return Theme::dark;
        case PortalColorScheme::prefer_light:
            return Theme::light;
        case PortalColorScheme::no_preference:
            break;
    }
    return gtk_theme;
}

}  // namespace tallyhop::platform
