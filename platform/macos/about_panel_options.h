// What the standard About panel shows, worked out without AppKit: the values of the options
// dictionary of orderFrontStandardAboutPanelWithOptions:, from the menu item's About values with
// the bundle's name and versions where a value is missing.
#pragma once

#include <optional>
#include <string>

#include "platform/application_menu.h"

namespace tallyhop::platform::macos {

struct BundleIdentity {
    std::string name;           // CFBundleName (or the process name)
    std::string short_version;  // CFBundleShortVersionString
    std::string version;        // CFBundleVersion
};

struct AboutPanelOptions {
    std::string application_name;     // "ApplicationName"
    std::string application_version;  // "ApplicationVersion": the version shown
    // "Version": the build shown in parentheses; the same as the shown version when there is no
    // separate build, which the panel then leaves out.
    std::string version;
    std::optional<std::string> copyright;  // "Copyright"
    std::optional<std::string> credits;    // "Credits", as plain text
    bool has_icon = false;                 // "ApplicationIcon" from AboutInfo::icon
};

// Whether an icon's pixels can be drawn: a non-empty size and enough RGBA bytes for it.
bool usable_icon(const platform::AboutIcon& icon);

AboutPanelOptions about_panel_options(const platform::AboutInfo* info,
                                      const BundleIdentity& bundle);

}  // namespace tallyhop::platform::macos
