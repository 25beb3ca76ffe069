// The permission data: the catalogue plus the grants that capabilities resolved to, keyed by
// full command name ("plugin:opener|open_url"). Immutable once built.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/permission_catalogue.h"

namespace tallyhop::url {
class UrlPattern;
}

namespace tallyhop::config {

// Where a grant applies: the application's own pages, or remote pages whose URL matches a
// URL pattern.
struct ExecutionContext {
    enum class Kind { local, remote };

    Kind kind = Kind::local;
    std::string url_pattern;  // remote only: the pattern's text
    // Remote only: the pattern compiled once, with the grant; null when it does not compile.
    std::shared_ptr<const url::UrlPattern> compiled_pattern;

    static ExecutionContext local() { return {}; }
    static ExecutionContext remote(std::string pattern);
    bool is_local() const { return kind == Kind::local; }
};

// One resolved grant of one command.
struct CommandGrant {
    ExecutionContext context;
    std::vector<std::string> windows;       // window-label glob patterns
    std::vector<std::string> webviews;      // webview-label glob patterns
    std::optional<std::uint64_t> scope_id;  // key into the per-grant scope table
};

struct ScopeEntries {
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;
};

using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Everything capabilities resolve to. Empty in the shipped program.
struct GrantTables {
    GrantTable allowed;
    GrantTable denied;
    std::map<std::uint64_t, ScopeEntries> grant_scopes;
    std::map<std::string, ScopeEntries, std::less<>> plugin_scopes;
    // True when the application defines permissions for commands of its own.
    bool has_app_manifest = false;
};

// The grants stored under one full command name; empty spans when there are none.
struct GrantLookup {
    std::span<const CommandGrant> allowed;
    std::span<const CommandGrant> denied;
};

class CapabilityData {
public:
    // No catalogue and no grants.
    CapabilityData() = default;
    // The shipped data: the whole catalogue and empty grant tables.
    static CapabilityData shipped();
    // The whole catalogue and the grants a build resolved; shipped() when they are empty.
    static CapabilityData with_grants(GrantTables grants);
    // Other permission data, for tests and for builds that grant commands.
    CapabilityData(PermissionCatalogue catalogue, GrantTables grants);

    const PermissionCatalogue& catalogue() const { return m_catalogue; }
    const GrantTables& grants() const { return m_grants; }

    GrantLookup grants_for(std::string_view full_command_name) const;
    // The per-grant scope a grant refers to; null when the table has no such entry.
    const ScopeEntries* grant_scope(std::uint64_t scope_id) const;
    // The plugin-wide scope of a service ("opener") or "__app-acl__"; null when there is none.
    const ScopeEntries* plugin_scope(std::string_view plugin) const;
    bool has_app_manifest() const { return m_grants.has_app_manifest; }

private:
    PermissionCatalogue m_catalogue;
    GrantTables m_grants;
};

}  // namespace tallyhop::config
