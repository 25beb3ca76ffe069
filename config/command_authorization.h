// The check every key-checked page call passes before a command runs: is the calling page one of
// the application's own (local) or not (remote), and which grants admit the call, with the scopes
// they give it. The decision only: the service registry hands an admitted call to its command.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/result.h"
#include "config/capability_data.h"
#include "ipc/bridge_call.h"
#include "ipc/invocation.h"
#include "url/url.h"

namespace tallyhop::config {

// The shell's own content address; no page is loaded from it in this program.
inline constexpr std::string_view own_content_address = "tallyhop://localhost";
// The plugin-wide scope key of application commands.
inline constexpr std::string_view app_scope_key = "__app-acl__";

// A full command name taken apart. Application commands have no service.
struct CommandName {
    std::optional<std::string> service;
    std::string command;  // the bare command name
};
CommandName split_command(std::string_view full_name);

// Whether an execution context admits a page: both local, or both remote with a matching URL
// pattern.
bool context_matches(const ExecutionContext& context, bool local, const url::Url& page);
// The same test for a denied grant, which counts as matching when its pattern does not compile
// or its match gives up.
bool context_denies(const ExecutionContext& context, bool local, const url::Url& page);

// Command scopes converted to a command's entry type, per scope reference and type; shared by
// every call and guarded by its own lock.
struct ScopeConversionCache;

// A call that passed: its name taken apart and the scopes its grants give it.
struct Admission {
    CommandName name;
    std::shared_ptr<const ipc::CallScopes> scopes;  // never null
};

class CommandAuthorization {
public:
    // `application_url` is the configuration's front-end address when it is a URL, else the
    // own-content address. `data` must outlive this object.
    CommandAuthorization(const CapabilityData& data, url::Url application_url,
                         std::set<std::string, std::less<>> custom_schemes = {});

    bool is_local(const url::Url& origin) const;

    struct Grants {
        bool admitted = false;                 // whether any grant admits the call
        std::vector<std::uint64_t> scope_ids;  // the scope ids of the grants that admit it
        bool has_app_manifest = false;
    };
    Grants resolve_grants(std::string_view full_name, bool local, const url::Url& origin,
                          std::string_view webview_label, std::string_view window_label) const;

    // Admits the call, or refuses it with the page's error message ("Command ... not allowed by
    // ACL"). The channel-data fetch, and application commands from a local page when the data
    // has no application manifest, need no grant.
    Result<Admission> admit(const ipc::BridgeCall& call, std::string_view webview_label,
                            std::string_view window_label) const;

private:
    const CapabilityData& m_data;
    url::Url m_application_url;
    std::set<std::string, std::less<>> m_custom_schemes;
    mutable std::mutex m_grant_mutex;
    std::shared_ptr<ScopeConversionCache> m_scope_cache;
};

}  // namespace tallyhop::config
