/*
 * Builds the configuration record from compiled-in constants and two texts, the front-end address
 * and the version. The short build_shell_config fills in the default sources and hands over to the
 * long one, which assembles a ShellConfig group by group. Either text failing to parse ends
 * construction with that error, and the half-filled record is dropped.
 */
#include "config/shell_config.h"

#include "config/build_settings.h"

namespace tallyhop::config {
namespace {

constexpr std::string_view k_product_name = "Tallyhop";
constexpr std::string_view k_identifier = "app.tallyhop.desktop";
constexpr std::string_view k_description = "Tallyhop for Mac";
constexpr std::string_view k_package_name = "tallyhop-desktop";

// Copies the version text unparsed; make_package_identity later parses the same text, so a
// malformed one still fails the build.
Identity make_identity(std::string_view version) {
    return {std::string(k_product_name), std::string(version), std::string(k_identifier)};
}

Result<url::Url> parse_front_end_address(std::string_view text) {
    auto parsed = url::parse(text);
    if (!parsed) {
        return make_error("invalid front-end address \"" + std::string(text) +
                          "\": " + parsed.error().message);
    }
    return parsed;
}

PackagingSettings make_packaging() {
    PackagingSettings packaging;
    packaging.icons = {"icons/icon.icns", "icons/icon.png"};
    packaging.macos.minimum_system_version = "10.13";
    packaging.macos.hardened_runtime = true;
    packaging.macos.disk_image.window_size = {660, 400};
    // Both icons sit 150 from the middle of the 660-wide window (330 - 150 = 180, 330 + 150 =
    // 480), so a new width means moving both.
    packaging.macos.disk_image.app_position = {180, 170};
    packaging.macos.disk_image.applications_folder_position = {480, 170};
    packaging.ios.minimum_system_version = "14.0";
    return packaging;
}

Result<PackageIdentity> make_package_identity(std::string_view version_text) {
    auto version = TRY(SemVer::parse(version_text));
    return PackageIdentity{std::string(k_product_name), std::move(version), std::string(),
                           k_description, k_package_name};
}

}  // namespace

std::string_view to_string(BridgePattern pattern) {
    return pattern == BridgePattern::plain ? "brownfield" : "isolation";
}

ConfigSources default_config_sources() {
    return ConfigSources{build::site_url, "1.0.0"};
}

// The pointer refers into this record's own map, so it must not outlive the record.
const nlohmann::json* ShellConfig::plugin_settings(std::string_view plugin) const {
    auto found = m_plugin_settings.find(plugin);
    return found == m_plugin_settings.end() ? nullptr : &found->second;
}

Result<ShellConfig> build_shell_config(EmbeddedFiles files) {
    return build_shell_config(default_config_sources(), std::move(files), std::nullopt);
}

// Runs the steps in their fixed order; without `permissions` the shipped data is built in place.
Result<ShellConfig> build_shell_config(const ConfigSources& sources, EmbeddedFiles files,
                                       std::optional<CapabilityData> permissions) {
    ShellConfig config;
    config.m_identity = make_identity(sources.version);

    // Parsed before the version, so when both texts are bad the address error is the one reported.
    config.m_front_end_address = TRY(parse_front_end_address(sources.front_end_address));

    config.m_packaging = make_packaging();
    config.m_plugin_settings = {};

    config.m_package_identity = TRY(make_package_identity(sources.version));

    config.m_default_window_icon = default_window_icon();
    // Supplied data replaces the shipped data entirely, even when it is empty; the two are not
    // merged.
    config.m_permissions = permissions ? std::move(*permissions) : CapabilityData::shipped();
    config.m_embedded_files = std::move(files);
    return config;
}

}  // namespace tallyhop::config
