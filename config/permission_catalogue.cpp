/*
 * Turns the constant plugin rows into an owned map of permissions. A row's commands yield one
 * allow and one deny entry apiece, keyed by the derived name, while the members of its default
 * group are copied as stored and not looked up among those entries. The opener row also gains a
 * URL scope entry that names no command. Nothing is kept between calls, so each build starts
 * afresh.
 */
#include "config/permission_catalogue.h"

#include <algorithm>

#include "config/permission_catalogue_table.h"

namespace tallyhop::config {
namespace {

std::string permission_name(std::string_view prefix, std::string_view command) {
    std::string name(prefix);
    name += command;
    // Starts past the prefix, so set_icon becomes allow-set-icon and the prefix stays as given.
    std::replace(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), '_', '-');
    return name;
}

PermissionEntry command_entry(std::string identifier, std::string_view command, bool allow) {
    PermissionEntry entry;
    entry.identifier = std::move(identifier);
    (allow ? entry.allowed_commands : entry.denied_commands).emplace_back(command);
    return entry;
}

PermissionEntry default_urls_entry() {
    PermissionEntry entry;
    entry.identifier = std::string(catalogue_table::default_urls_permission);
    // Engages the optional list first; pushing through an absent one would be undefined.
    entry.scope_allow.emplace();
    for (std::string_view pattern : catalogue_table::default_url_patterns()) {
        entry.scope_allow->push_back(nlohmann::json{{"url", pattern}});
    }
    return entry;
}

PluginPermissions plugin_permissions(const catalogue_table::PluginRow& row) {
    PluginPermissions plugin;
    plugin.default_group = PermissionGroup{
        "default", "",
        std::vector<std::string>(row.default_members.begin(), row.default_members.end())};
    for (std::string_view command : row.commands) {
        auto allow = allow_permission_name(command);
        auto deny = deny_permission_name(command);
        plugin.permissions.emplace(allow, command_entry(allow, command, true));
        plugin.permissions.emplace(deny, command_entry(deny, command, false));
    }
    if (row.key == catalogue_table::default_urls_key) {
        auto entry = default_urls_entry();
        // The map's pair builds its key before its value, so the identifier is copied before the
        // entry is moved from.
        plugin.permissions.emplace(entry.identifier, std::move(entry));
    }
    return plugin;
}

}  // namespace

std::string allow_permission_name(std::string_view command) {
    return permission_name("allow-", command);
}

std::string deny_permission_name(std::string_view command) {
    return permission_name("deny-", command);
}

PermissionCatalogue build_permission_catalogue() {
    PermissionCatalogue catalogue;
    for (const auto& row : catalogue_table::plugins()) {
        catalogue.emplace(std::string(row.key), plugin_permissions(row));
    }
    return catalogue;
}

}  // namespace tallyhop::config
