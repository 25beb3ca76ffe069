#include "config/capability_resolution.h"

#include <optional>
#include <set>
#include <vector>

namespace tallyhop::config {
namespace {

// Groups nest; a chain deeper than this is a cycle or a mistake.
constexpr int max_group_depth = 16;

struct SelectedPermission {
    std::string key;
    const PermissionEntry* entry;
};

struct QualifiedName {
    std::string key;
    std::string identifier;
};

std::optional<QualifiedName> split_qualified(std::string_view reference) {
    auto colon = reference.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == reference.size()) {
        return std::nullopt;
    }
    return QualifiedName{std::string(reference.substr(0, colon)),
                         std::string(reference.substr(colon + 1))};
}

class PermissionCollector {
public:
    explicit PermissionCollector(const PermissionCatalogue& catalogue) : m_catalogue(catalogue) {}

    // Every permission `reference` names, groups expanded, each once.
    Result<std::vector<SelectedPermission>> collect(std::string_view reference) {
        m_seen.clear();
        std::vector<SelectedPermission> selected;
        auto name = split_qualified(reference);
        if (!name) {
            return make_error("expected a permission as \"key:identifier\"");
        }
        TRY(add(*name, 0, selected));
        return selected;
    }

private:
    Result<void> add(const QualifiedName& name, int depth, std::vector<SelectedPermission>& out) {
        if (depth > max_group_depth) {
            return make_error("permission groups nest too deeply");
        }
        auto plugin = m_catalogue.find(name.key);
        if (plugin == m_catalogue.end()) {
            return make_error("unknown permission key \"" + name.key + "\"");
        }
        if (!m_seen.insert(name.key + ":" + name.identifier).second) {
            return {};
        }
        const PluginPermissions& permissions = plugin->second;
        if (auto entry = permissions.permissions.find(name.identifier);
            entry != permissions.permissions.end()) {
            out.push_back({name.key, &entry->second});
            return {};
        }
        const PermissionGroup* group = nullptr;
        if (name.identifier == "default" && permissions.default_group) {
            group = &*permissions.default_group;
        } else if (auto found = permissions.groups.find(name.identifier);
                   found != permissions.groups.end()) {
            group = &found->second;
        }
        if (group == nullptr) {
            return make_error("unknown permission \"" + name.identifier + "\" of \"" + name.key +
                              "\"");
        }
        for (const auto& member : group->members) {
            // Inside its key a member is bare; outside it is qualified.
            auto qualified = member.find(':') == std::string::npos
                                 ? std::optional<QualifiedName>(QualifiedName{name.key, member})
                                 : split_qualified(member);
            if (!qualified) {
                return make_error("group member \"" + member + "\" is not a permission name");
            }
            TRY(add(*qualified, depth + 1, out));
        }
        return {};
    }

    const PermissionCatalogue& m_catalogue;
    std::set<std::string, std::less<>> m_seen;
};

std::vector<nlohmann::json> joined(const std::optional<std::vector<nlohmann::json>>& own,
                                   const std::vector<nlohmann::json>& selected) {
    std::vector<nlohmann::json> entries = own.value_or(std::vector<nlohmann::json>{});
    entries.insert(entries.end(), selected.begin(), selected.end());
    return entries;
}

class GrantBuilder {
public:
    GrantBuilder(const PermissionCatalogue& catalogue, const ScopeEntryChecks& checks)
        : m_collector(catalogue), m_checks(checks) {}

    Result<void> add(const Capability& capability) {
        std::vector<ExecutionContext> contexts;
        if (capability.local) {
            contexts.push_back(ExecutionContext::local());
        }
        for (const auto& pattern : capability.remote_urls) {
            contexts.push_back(ExecutionContext::remote(pattern));
        }
        for (std::size_t i = 0; i < capability.permissions.size(); ++i) {
            const PermissionSelection& selection = capability.permissions[i];
            if (auto added = add_selection(capability, contexts, selection); !added) {
                return make_error("capability \"" + capability.identifier + "\", permissions[" +
                                  std::to_string(i) + "] \"" + selection.reference +
                                  "\": " + added.error().message);
            }
        }
        return {};
    }

    GrantTables take() { return std::move(m_tables); }

private:
    Result<void> add_selection(const Capability& capability,
                               const std::vector<ExecutionContext>& contexts,
                               const PermissionSelection& selection) {
        auto selected = TRY(m_collector.collect(selection.reference));
        for (const auto& permission : selected) {
            TRY(check_scope(permission.key, selection));
            add_permission(capability, contexts, permission, selection);
        }
        return {};
    }

    Result<void> check_scope(const std::string& key, const PermissionSelection& selection) {
        if (selection.allow.empty() && selection.deny.empty()) {
            return {};
        }
        auto check = m_checks.find(key);
        if (check == m_checks.end()) {
            return make_error("\"" + key + "\" takes no scope entries");
        }
        for (const auto* list : {&selection.allow, &selection.deny}) {
            const char* name = list == &selection.allow ? "allow" : "deny";
            for (std::size_t i = 0; i < list->size(); ++i) {
                if (auto read = check->second((*list)[i]); !read) {
                    return make_error(std::string(name) + "[" + std::to_string(i) + "] " +
                                      (*list)[i].dump() + ": " + read.error().message);
                }
            }
        }
        return {};
    }

    void add_permission(const Capability& capability, const std::vector<ExecutionContext>& contexts,
                        const SelectedPermission& permission,
                        const PermissionSelection& selection) {
        const PermissionEntry& entry = *permission.entry;
        ScopeEntries scope{joined(entry.scope_allow, selection.allow),
                           joined(entry.scope_deny, selection.deny)};
        bool has_scope = !scope.allow.empty() || !scope.deny.empty();
        std::string plugin = plugin_name(permission.key);
        if (entry.allowed_commands.empty() && entry.denied_commands.empty()) {
            // The plugin-wide scope takes a permission's own entries once, however often it is
            // selected, and each selection's entries of its own.
            bool first = m_plugin_wide.insert(permission.key + ":" + entry.identifier).second;
            add_plugin_scope(plugin, first ? scope : ScopeEntries{selection.allow, selection.deny});
            return;
        }
        std::optional<std::uint64_t> scope_id;
        if (has_scope) {
            scope_id = m_next_scope_id++;
            m_tables.grant_scopes.emplace(*scope_id, std::move(scope));
        }
        auto add_grants = [&](GrantTable& table, const std::vector<std::string>& commands) {
            for (const auto& command : commands) {
                auto& grants = table["plugin:" + plugin + "|" + command];
                for (const auto& context : contexts) {
                    grants.push_back({context, capability.windows, capability.webviews, scope_id});
                }
            }
        };
        add_grants(m_tables.allowed, entry.allowed_commands);
        add_grants(m_tables.denied, entry.denied_commands);
    }

    void add_plugin_scope(const std::string& plugin, const ScopeEntries& scope) {
        if (scope.allow.empty() && scope.deny.empty()) {
            return;
        }
        auto& plugin_scope = m_tables.plugin_scopes[plugin];
        plugin_scope.allow.insert(plugin_scope.allow.end(), scope.allow.begin(), scope.allow.end());
        plugin_scope.deny.insert(plugin_scope.deny.end(), scope.deny.begin(), scope.deny.end());
    }

    PermissionCollector m_collector;
    const ScopeEntryChecks& m_checks;
    std::set<std::string, std::less<>> m_plugin_wide;
    GrantTables m_tables;
    std::uint64_t m_next_scope_id = 1;
};

}  // namespace

std::string plugin_name(std::string_view key) {
    constexpr std::string_view core = "core";
    if (key == core) {
        return {};
    }
    if (key.starts_with("core:")) {
        return std::string(key.substr(core.size() + 1));
    }
    return std::string(key);
}

Result<GrantTables> resolve_capabilities(std::span<const Capability> capabilities,
                                         const PermissionCatalogue& catalogue,
                                         const ScopeEntryChecks& checks) {
    std::set<std::string, std::less<>> identifiers;
    GrantBuilder builder(catalogue, checks);
    for (const auto& capability : capabilities) {
        if (!identifiers.insert(capability.identifier).second) {
            return make_error("capability \"" + capability.identifier + "\" is defined twice");
        }
        TRY(builder.add(capability));
    }
    return builder.take();
}

}  // namespace tallyhop::config
