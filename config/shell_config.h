// The immutable configuration record, fixed when the program is built and created once at
// start-up. Every group is read-only after construction.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "config/capability_data.h"
#include "config/embedded_files.h"
#include "config/package_identity.h"
#include "config/window_icon.h"
#include "url/url.h"

namespace tallyhop::config {

struct Identity {
    std::optional<std::string> product_name;
    std::optional<std::string> version;
    std::string identifier;  // reverse-domain bundle identifier
};

// A window the configuration would create at start-up; the shipped program lists none.
struct WindowSettings {
    std::string label;
    std::string url;
    std::optional<std::string> title;
    double width = 800;
    double height = 600;
};

enum class BridgePattern {
    plain,     // the page talks to the shell directly ("brownfield")
    isolated,  // through an isolating frame
};
std::string_view to_string(BridgePattern pattern);

struct LocalFileProtocol {
    bool enabled = false;
    std::vector<std::string> scope;  // path patterns the protocol may serve
};

struct PageSecurity {
    std::optional<std::string> content_security_policy;
    bool freeze_prototype = false;
    BridgePattern pattern = BridgePattern::plain;
    std::vector<std::string> capabilities;
    std::optional<std::map<std::string, std::string>> extra_headers;
    LocalFileProtocol local_file_protocol;
};

struct TrayIconSettings {
    std::string id;
    std::string icon_path;
    bool icon_as_template = false;
    std::optional<std::string> tooltip;
};

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct Position {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct DiskImageSettings {
    Size window_size;
    Position app_position;
    Position applications_folder_position;
    std::optional<std::string> background;
};

struct MacOsBundleSettings {
    std::string minimum_system_version;
    bool hardened_runtime = false;
    std::optional<std::string> signing_identity;
    std::optional<std::string> entitlements;
    std::vector<std::string> frameworks;
    std::map<std::string, std::string> files;  // bundle path to source path
    DiskImageSettings disk_image;
};

struct IosBundleSettings {
    std::string minimum_system_version;
};

// Read only by the packaging step. Other operating systems' switches are not modelled: nothing in
// this program would read them.
struct PackagingSettings {
    std::vector<std::string> icons;
    MacOsBundleSettings macos;
    IosBundleSettings ios;
    std::optional<std::string> publisher;
    std::optional<std::string> copyright;
    std::optional<std::string> category;
    std::optional<std::string> short_description;
    std::optional<std::string> long_description;
    std::optional<std::string> homepage;
    std::optional<std::string> license;
};

// The texts construction starts from. The defaults are the build settings; other values exist
// so the failure paths can be exercised.
struct ConfigSources {
    std::string_view front_end_address;  // defaults to the site address build setting
    std::string_view version = "1.0.0";
};
ConfigSources default_config_sources();

class ShellConfig {
public:
    ShellConfig(ShellConfig&&) = default;
    ShellConfig& operator=(ShellConfig&&) = default;
    ShellConfig(const ShellConfig&) = delete;
    ShellConfig& operator=(const ShellConfig&) = delete;

    const Identity& identity() const { return m_identity; }
    const std::optional<std::string>& product_name() const { return m_identity.product_name; }
    const std::string& identifier() const { return m_identity.identifier; }
    const std::optional<url::Url>& front_end_address() const { return m_front_end_address; }
    const std::vector<WindowSettings>& windows() const { return m_windows; }
    const PageSecurity& page_security() const { return m_page_security; }
    bool freeze_prototype() const { return m_page_security.freeze_prototype; }
    const std::optional<TrayIconSettings>& tray_icon() const { return m_tray_icon; }
    bool macos_private_api() const { return m_macos_private_api; }
    const std::map<std::string, nlohmann::json, std::less<>>& plugin_settings() const {
        return m_plugin_settings;
    }
    // One plugin's settings section, or null when the configuration has none for it.
    const nlohmann::json* plugin_settings(std::string_view plugin) const;
    const PackagingSettings& packaging() const { return m_packaging; }
    const PackageIdentity& package_identity() const { return m_package_identity; }
    const std::optional<WindowIcon>& default_window_icon() const { return m_default_window_icon; }
    const EmbeddedFiles& embedded_files() const { return m_embedded_files; }
    const std::optional<std::vector<std::string>>& plugin_global_scripts() const {
        return m_plugin_global_scripts;
    }
    const CapabilityData& permissions() const { return m_permissions; }

private:
    friend Result<ShellConfig> build_shell_config(const ConfigSources&, EmbeddedFiles,
                                                  std::optional<CapabilityData>);
    ShellConfig() = default;

    Identity m_identity;
    std::optional<url::Url> m_front_end_address;
    std::vector<WindowSettings> m_windows;
    PageSecurity m_page_security;
    std::optional<TrayIconSettings> m_tray_icon;
    bool m_macos_private_api = false;
    std::map<std::string, nlohmann::json, std::less<>> m_plugin_settings;
    PackagingSettings m_packaging;
    PackageIdentity m_package_identity;
    std::optional<WindowIcon> m_default_window_icon;
    EmbeddedFiles m_embedded_files;
    std::optional<std::vector<std::string>> m_plugin_global_scripts;
    CapabilityData m_permissions;
};

// The shipped configuration. Fails only when the front-end address or the version text does not
// parse; there is never a partial record.
Result<ShellConfig> build_shell_config(EmbeddedFiles files);

// The same construction from other sources or other permission data (tests, other builds);
// without `permissions` it builds the shipped data.
Result<ShellConfig> build_shell_config(const ConfigSources& sources, EmbeddedFiles files,
                                       std::optional<CapabilityData> permissions);

}  // namespace tallyhop::config
