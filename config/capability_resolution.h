// Capabilities resolved into the grant tables that command authorization reads: every permission
// a capability selects, through its groups, becomes one grant per command and page context, with
// the windows and web views the capability names. Runs when the program is built.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "config/capability_data.h"
#include "config/capability_file.h"
#include "config/permission_catalogue.h"

namespace tallyhop::config {

// Reads one scope entry the way its service will; an error says why it does not fit.
using ScopeEntryCheck = std::function<Result<void>(const nlohmann::json&)>;
// By plugin key ("opener"). A key with no check takes no scope entries from a capability.
using ScopeEntryChecks = std::map<std::string, ScopeEntryCheck, std::less<>>;

// The plugin name a key's commands are called under: "core:window" is "window", "opener" is
// "opener"; empty for "core", which has no commands.
std::string plugin_name(std::string_view key);

// An error names the capability, the permission entry and the reason. A permission with no
// command (the opener's "allow-default-urls") gives its scope entries to the plugin-wide scope;
// one with commands gives them to the grants it makes, under one scope number per entry.
Result<GrantTables> resolve_capabilities(std::span<const Capability> capabilities,
                                         const PermissionCatalogue& catalogue,
                                         const ScopeEntryChecks& checks);

}  // namespace tallyhop::config
