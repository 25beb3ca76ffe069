// shell-probe config: the built-in configuration record as JSON.
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/allowed_hosts.h"
#include "config/shell_config.h"
#include "probe.h"

namespace tallyhop::probe {
namespace {

using Json = nlohmann::ordered_json;

// Turns a missing value into null instead of leaving the key out, so the record has the same keys
// whatever is configured. T must be a type that Json can be built from.
template <typename T>
Json optional_json(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json packaging_json(const config::PackagingSettings& packaging) {
    const auto& macos = packaging.macos;
    const auto& dmg = macos.disk_image;
    Json out;
    out["icons"] = packaging.icons;
    // The nested braces take two shapes. Lists of pairs that start with a string become objects,
    // while the size and position pairs hold only numbers and become arrays: a window 600 wide and
    // 400 high is written as [600,400].
    out["macos"] = {
        {"minimum_system_version", macos.minimum_system_version},
        {"hardened_runtime", macos.hardened_runtime},
        {"signing_identity", optional_json(macos.signing_identity)},
        {"entitlements", optional_json(macos.entitlements)},
        {"frameworks", macos.frameworks},
        {"files", macos.files},
        {"dmg",
         {{"window_size", {dmg.window_size.width, dmg.window_size.height}},
          {"app_position", {dmg.app_position.x, dmg.app_position.y}},
          {"applications_folder_position",
           {dmg.applications_folder_position.x, dmg.applications_folder_position.y}},
          {"background", optional_json(dmg.background)}}},
    };
    out["ios"] = {{"minimum_system_version", packaging.ios.minimum_system_version}};
    out["publisher"] = optional_json(packaging.publisher);
    out["copyright"] = optional_json(packaging.copyright);
    out["category"] = optional_json(packaging.category);
    out["short_description"] = optional_json(packaging.short_description);
    out["long_description"] = optional_json(packaging.long_description);
    out["homepage"] = optional_json(packaging.homepage);
    out["license"] = optional_json(packaging.license);
    return out;
}

// Builds the record in the order of the assignments, because ordered_json keeps keys as they were
// inserted. Moving a line moves its key in the printed text.
Json record_json(const config::ShellConfig& config) {
    const auto& security = config.page_security();
    const auto& package = config.package_identity();
    Json out;
    out["product_name"] = optional_json(config.product_name());
    out["version"] = optional_json(config.identity().version);
    out["identifier"] = config.identifier();
    // The address is written as its serialized href text, or as null when the configuration has
    // none.
    out["front_end_address"] =
        config.front_end_address() ? Json(config.front_end_address()->href()) : Json(nullptr);
    // This is a constant empty array; no value is read from the configuration for it.
    out["windows"] = Json::array();
    out["csp"] = optional_json(security.content_security_policy);
    out["freeze_prototype"] = security.freeze_prototype;
    out["pattern"] = std::string(config::to_string(security.pattern));
    out["capabilities"] = security.capabilities;
    out["extra_headers"] = optional_json(security.extra_headers);
    out["local_file_protocol"] = security.local_file_protocol.enabled;
    // Only the icon's id is reported, with null when there is no tray icon.
    out["tray_icon"] = config.tray_icon() ? Json(config.tray_icon()->id) : Json(nullptr);
    out["macos_private_api"] = config.macos_private_api();
    // Set to an object before the loop so that a configuration without plugin settings prints {}
    // and not null.
    out["plugins"] = Json::object();
    for (const auto& [name, settings] : config.plugin_settings()) {
        // Going through text rebuilds the stored settings as this file's ordered Json type.
        out["plugins"][name] = Json::parse(settings.dump());
    }
    out["package"] = {{"name", package.name},
                      {"version", package.version.to_string()},
                      {"authors", package.authors},
                      {"description", std::string(package.description)},
                      {"package_name", std::string(package.package_name)}};
    // The pixels themselves are not printed, only the length of their buffer. A 32 by 32 icon at
    // four bytes a pixel would show 4096.
    if (const auto& icon = config.default_window_icon()) {
        out["default_window_icon"] = {
            {"width", icon->width}, {"height", icon->height}, {"bytes", icon->rgba.size()}};
    } else {
        out["default_window_icon"] = nullptr;
    }
    // Reports how many files there are, not their names or contents.
    out["embedded_files"] = config.embedded_files().size();
    out["plugin_global_scripts"] = optional_json(config.plugin_global_scripts());
    out["packaging"] = packaging_json(config.packaging());
    return out;
}

// The exit status tells the outcomes apart: 2 for wrong usage, 1 when the configuration cannot be
// built, 0 when the record was printed. Both error texts go to standard error, so standard output
// holds either the record or nothing.
int config_record(const Arguments& arguments) {
    if (!arguments.empty()) {
        std::fputs("usage: shell-probe config\n", stderr);
        return 2;
    }
    // The configuration is built with a default-constructed EmbeddedFiles, so the probe supplies
    // no front-end files of its own.
    auto config = config::build_shell_config(config::EmbeddedFiles{});
    if (!config) {
        std::fprintf(stderr, "configuration: %s\n", config.error().message.c_str());
        return 1;
    }
    Json out = record_json(*config);
    auto hosts = config::AllowedHosts::for_site(*config->front_end_address());
    // Added after record_json has returned, which makes it the last key. When no host list can be
    // derived the value is null and the exit status is still 0.
    out["allowed_hosts"] = hosts ? Json(hosts->hosts()) : Json(nullptr);
    std::puts(out.dump().c_str());
    return 0;
}

const Subcommand s{"config", "", config_record};

}  // namespace
}  // namespace tallyhop::probe
