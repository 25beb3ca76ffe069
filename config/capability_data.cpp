#include "config/capability_data.h"

#include "url/url_pattern.h"

namespace tallyhop::config {
namespace {

std::span<const CommandGrant> find_grants(const GrantTable& table, std::string_view name) {
    const auto found = table.find(name);
    if (found == table.end()) {
        return {};
    }
    return found->second;
}

}  // namespace

ExecutionContext ExecutionContext::remote(std::string pattern) {
    ExecutionContext context{Kind::remote, std::move(pattern), nullptr};
    // A pattern that fails to compile is no error here: the pointer stays null and the text is
    // kept.
    if (auto compiled = url::UrlPattern::create(context.url_pattern)) {
        context.compiled_pattern = std::make_shared<const url::UrlPattern>(std::move(*compiled));
    }
    return context;
}

CapabilityData CapabilityData::shipped() {
    return CapabilityData(build_permission_catalogue(), {});
}

CapabilityData CapabilityData::with_grants(GrantTables grants) {
    return CapabilityData(build_permission_catalogue(), std::move(grants));
}

CapabilityData::CapabilityData(PermissionCatalogue catalogue, GrantTables grants)
    : m_catalogue(std::move(catalogue)), m_grants(std::move(grants)) {}

GrantLookup CapabilityData::grants_for(std::string_view full_command_name) const {
    // Either side may be empty on its own, as a name can be granted, denied, both or neither.
    return {find_grants(m_grants.allowed, full_command_name),
            find_grants(m_grants.denied, full_command_name)};
}

const ScopeEntries* CapabilityData::grant_scope(std::uint64_t scope_id) const {
    const auto found = m_grants.grant_scopes.find(scope_id);
    return found == m_grants.grant_scopes.end() ? nullptr : &found->second;
}

const ScopeEntries* CapabilityData::plugin_scope(std::string_view plugin) const {
    const auto found = m_grants.plugin_scopes.find(plugin);
    return found == m_grants.plugin_scopes.end() ? nullptr : &found->second;
}

}  // namespace tallyhop::config
