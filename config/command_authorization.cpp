#include "config/command_authorization.h"

#include "base/glob.h"
#include "ipc/protocol_names.h"
#include "url/url_pattern.h"

namespace tallyhop::config {

namespace {

bool same_host(const url::Url& a, const url::Url& b) {
    return a.has_host() == b.has_host() && a.hostname() == b.hostname();
}

// U is relative to `base`: after its scheme and colon it begins with "/", and scheme, host and
// port agree (default ports are already dropped by the URL parser).
bool is_relative_to(const url::Url& u, const url::Url& base) {
    // The extra 1 skips the colon: "mailto:x" leaves "x", which fails the slash test. The path
    // itself is not compared.
    std::string_view after_scheme = std::string_view(u.href()).substr(u.scheme().size() + 1);
    return after_scheme.starts_with("/") && u.scheme() == base.scheme() && same_host(u, base) &&
           u.port_number() == base.port_number();
}

bool any_glob_matches(const std::vector<std::string>& patterns, std::string_view label) {
    for (const auto& pattern : patterns) {
        if (match_label_glob(pattern, label)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// "plugin:opener|open_url" gives service "opener" and command "open_url"; "plugin:opener" gives an
// empty command, and "plugin:a|b|c" gives "b", the rest being dropped. A name without the prefix
// is kept whole and has no service.
CommandName split_command(std::string_view full_name) {
    constexpr std::string_view prefix = "plugin:";
    if (full_name.size() < prefix.size() || !full_name.starts_with(prefix)) {
        return {std::nullopt, std::string(full_name)};
    }
    std::string_view rest = full_name.substr(prefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
        return {std::string(rest), ""};
    }
    std::string_view command = rest.substr(bar + 1);
    return {std::string(rest.substr(0, bar)), std::string(command.substr(0, command.find('|')))};
}

bool context_matches(const ExecutionContext& context, bool local, const url::Url& page) {
    // Local grants fit only local pages and remote grants only remote ones; the pattern is
    // consulted when neither side is local.
    if (context.is_local() || local) {
        return context.is_local() && local;
    }
    // A pattern that does not compile admits nothing.
    return context.compiled_pattern && context.compiled_pattern->test(page);
}

bool context_denies(const ExecutionContext& context, bool local, const url::Url& page) {
    if (context.is_local() || local) {
        return context.is_local() && local;
    }
    // A denial errs towards denying: a pattern that does not compile, or a page URL built to
    // exhaust the matcher, must not slip past it.
    return !context.compiled_pattern || context.compiled_pattern->may_match(page);
}

// Converted scope entries by scope id and target type, so one id can be stored once for each type.
// The lists are shared and const, so a caller can go on reading them without the lock.
struct ScopeConversionCache {
    using Erased = std::shared_ptr<const void>;
    struct Lists {
        std::vector<Erased> allow;
        std::vector<Erased> deny;
    };
    std::mutex mutex;
    std::map<std::pair<std::uint64_t, std::type_index>, std::shared_ptr<const Lists>> entries;
};

namespace {

using Erased = std::shared_ptr<const void>;

template <typename Convert>
Result<void> convert_into(const std::vector<nlohmann::json>& entries, const Convert& convert,
                          std::vector<Erased>& out) {
    for (const auto& entry : entries) {
        auto converted = TRY(convert(entry));
        out.push_back(std::move(converted));
    }
    return {};
}

// The scopes of one call: the admitted grants' scope references and the plugin-wide entries.
class GrantScopes : public ipc::CallScopes {
public:
    struct Reference {
        std::uint64_t id;
        const ScopeEntries* entries;  // null when the table has no such entry
    };

    // The entry pointers are not owned: they lead into the permission data's tables, which have to
    // outlive this object. The cache is shared, so it lives as long as a scope object needs it.
    GrantScopes(std::shared_ptr<ScopeConversionCache> cache, std::vector<Reference> command,
                const ScopeEntries* plugin)
        : m_cache(std::move(cache)), m_command(std::move(command)), m_plugin(plugin) {}

protected:
    Result<ErasedLists> command_scope_erased(std::type_index type,
                                             const Convert& convert) const override {
        ErasedLists lists;
        for (const auto& reference : m_command) {
            auto converted = TRY(cached(reference, type, convert));
            const auto& entry = *converted;
            lists.allow.insert(lists.allow.end(), entry.allow.begin(), entry.allow.end());
            lists.deny.insert(lists.deny.end(), entry.deny.begin(), entry.deny.end());
        }
        return lists;
    }

    Result<ErasedLists> plugin_scope_erased(std::type_index,
                                            const Convert& convert) const override {
        ErasedLists lists;
        if (m_plugin == nullptr) {
            return lists;
        }
        TRY(convert_into(m_plugin->allow, convert, lists.allow));
        TRY(convert_into(m_plugin->deny, convert, lists.deny));
        return lists;
    }

private:
    using Lists = ScopeConversionCache::Lists;

    // The lock is not held while converting: two threads may convert the same entry at once, and
    // the first to store it wins, so every caller sees one shared result.
    Result<std::shared_ptr<const Lists>> cached(const Reference& reference, std::type_index type,
                                                const Convert& convert) const {
        {
            std::lock_guard lock(m_cache->mutex);
            auto found = m_cache->entries.find({reference.id, type});
            if (found != m_cache->entries.end()) {
                return found->second;
            }
        }
        auto fresh = std::make_shared<Lists>();
        if (reference.entries != nullptr) {
            TRY(convert_into(reference.entries->allow, convert, fresh->allow));
            TRY(convert_into(reference.entries->deny, convert, fresh->deny));
        }
        std::lock_guard lock(m_cache->mutex);
        return m_cache->entries.try_emplace({reference.id, type}, std::move(fresh)).first->second;
    }

    std::shared_ptr<ScopeConversionCache> m_cache;
    std::vector<Reference> m_command;
    const ScopeEntries* m_plugin;
};

}  // namespace

CommandAuthorization::CommandAuthorization(const CapabilityData& data, url::Url application_url,
                                           std::set<std::string, std::less<>> custom_schemes)
    : m_data(data),
      m_application_url(std::move(application_url)),
      m_custom_schemes(std::move(custom_schemes)),
      m_scope_cache(std::make_shared<ScopeConversionCache>()) {}

// Three ways to be local: the program's own content by scheme and host, a page on the application
// URL's scheme, host and port, or a URL with one of the custom schemes.
bool CommandAuthorization::is_local(const url::Url& origin) const {
    static const url::Url own_content = *url::parse(own_content_address);
    if (origin.scheme() == own_content.scheme() && same_host(origin, own_content)) {
        return true;
    }
    if (is_relative_to(origin, m_application_url)) {
        return true;
    }
    return m_custom_schemes.contains(origin.scheme());
}

CommandAuthorization::Grants CommandAuthorization::resolve_grants(
    std::string_view full_name, bool local, const url::Url& origin, std::string_view webview_label,
    std::string_view window_label) const {
    std::lock_guard lock(m_grant_mutex);
    Grants grants;
    grants.has_app_manifest = m_data.has_app_manifest();
    GrantLookup lookup = m_data.grants_for(full_name);
    for (const auto& denied : lookup.denied) {
        if (context_denies(denied.context, local, origin)) {
            return grants;
        }
    }
    for (const auto& grant : lookup.allowed) {
        if (context_matches(grant.context, local, origin) &&
            (any_glob_matches(grant.webviews, webview_label) ||
             any_glob_matches(grant.windows, window_label))) {
            grants.admitted = true;
            if (grant.scope_id) {
                grants.scope_ids.push_back(*grant.scope_id);
            }
        }
    }
    return grants;
}

Result<Admission> CommandAuthorization::admit(const ipc::BridgeCall& call,
                                              std::string_view webview_label,
                                              std::string_view window_label) const {
    bool local = is_local(call.origin);
    Grants grants = resolve_grants(call.command, local, call.origin, webview_label, window_label);
    CommandName name = split_command(call.command);

    bool exempt = call.command == ipc::names::channel_data_fetch_command ||
                  (!name.service && local && !grants.has_app_manifest);
    if (!exempt && !grants.admitted) {
        return make_error("Command " + call.command + " not allowed by ACL");
    }

    // Scope tables are immutable once built; they are read here without the grant-data lock so
    // that commands can read their scopes while the service-registry lock is held.
    const ScopeEntries* plugin =
        m_data.plugin_scope(name.service ? std::string_view(*name.service) : app_scope_key);
    if (grants.scope_ids.empty() && plugin == nullptr) {
        // Most calls have no scope at all: they share one empty set, which converts nothing and
        // so needs no cache.
        static const auto none = std::make_shared<const GrantScopes>(
            nullptr, std::vector<GrantScopes::Reference>{}, nullptr);
        return Admission{std::move(name), none};
    }
    std::vector<GrantScopes::Reference> references;
    references.reserve(grants.scope_ids.size());
    for (std::uint64_t id : grants.scope_ids) {
        references.push_back({id, m_data.grant_scope(id)});
    }
    auto scopes = std::make_shared<GrantScopes>(m_scope_cache, std::move(references), plugin);
    return Admission{std::move(name), std::move(scopes)};
}

}  // namespace tallyhop::config
