// The permission vocabulary of the shell's plugins: for each plugin key, the permissions that
// allow or deny its commands, and its default group.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tallyhop::config {

struct PermissionEntry {
    std::string identifier;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<nlohmann::json>> scope_allow;
    std::optional<std::vector<nlohmann::json>> scope_deny;
    std::optional<std::string> description;
    std::optional<std::vector<std::string>> platforms;  // absent: every operating system
    std::optional<std::uint64_t> version;
};

struct PermissionGroup {
    std::string identifier;
    std::string description;           // may be empty, never absent
    std::vector<std::string> members;  // bare inside its key, "key:identifier" outside
};

struct PluginPermissions {
    std::optional<PermissionGroup> default_group;
    std::optional<nlohmann::json> global_scope_schema;
    std::map<std::string, PermissionEntry, std::less<>> permissions;
    std::map<std::string, PermissionGroup, std::less<>> groups;
};

// Plugin key ("core:window", "opener") to its permissions, in byte order of the keys.
using PermissionCatalogue = std::map<std::string, PluginPermissions, std::less<>>;

// "allow-" or "deny-" followed by the command name with "_" turned into "-".
std::string allow_permission_name(std::string_view command);
std::string deny_permission_name(std::string_view command);

// The catalogue of this program's plugins, built from the constant tables.
PermissionCatalogue build_permission_catalogue();

}  // namespace tallyhop::config
