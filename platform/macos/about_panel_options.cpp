/*
 * Fills the About panel's values field by field, preferring the menu item's information to the
 * bundle's. The name falls back on its own, while the two versions are chosen as a pair.
 */
#include "platform/macos/about_panel_options.h"

#include <limits>

namespace tallyhop::platform::macos {

bool usable_icon(const platform::AboutIcon& icon) {
    if (icon.width == 0 || icon.height == 0) {
        return false;
    }
    // Widened before multiplying: 65536 by 65536 pixels need 17179869184 bytes, which would wrap
    // to 0 in 32 bits.
    const std::uint64_t needed = std::uint64_t{icon.width} * icon.height * 4;
    // The width bound keeps a row's width * 4 bytes within int. Sizes that pass both bounds are
    // also too small to wrap the 64-bit product.
    return needed <= icon.rgba.size() && icon.width <= std::numeric_limits<int>::max() / 4 &&
           icon.height <= std::numeric_limits<int>::max();
}

AboutPanelOptions about_panel_options(const platform::AboutInfo* info,
                                      const BundleIdentity& bundle) {
    AboutPanelOptions options;
    const platform::AboutInfo empty;
    const platform::AboutInfo& about = info != nullptr ? *info : empty;
    options.application_name = about.name.value_or(bundle.name);
    // The shown version: the short version when given, else the version; the bundle's likewise.
    if (about.short_version) {
        options.application_version = *about.short_version;
        // A lone short version fills both fields, so the bundle's build number is never paired
        // with it.
        options.version = about.version.value_or(*about.short_version);
    } else if (about.version) {
        options.application_version = *about.version;
        options.version = *about.version;
    } else {
        options.application_version =
            bundle.short_version.empty() ? bundle.version : bundle.short_version;
        options.version = bundle.version.empty() ? options.application_version : bundle.version;
    }
    options.copyright = about.copyright;
    options.credits = about.credits;
    options.has_icon = about.icon && usable_icon(*about.icon);
    return options;
}

}  // namespace tallyhop::platform::macos
