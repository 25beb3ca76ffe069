// The check every key-checked page call passes before a command runs: is the calling page one of
// the application's own (local) or not (remote), which grants admit the call, and which service
// or application command takes it. Refused and unknown calls are answered here.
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

#include "bridge/bridge_call.h"
#include "bridge/responder.h"
#include "config/capability_data.h"
#include "services/service.h"
#include "services/service_registry.h"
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

class CommandAuthorization {
public:
    // Takes an application command; false when it does not know it.
    using AppCommandHandler = std::function<bool(services::Invocation&)>;

    // `application_url` is the configuration's front-end address when it is a URL, else the
    // own-content address. `data` and `services` must outlive this object.
    CommandAuthorization(const CapabilityData& data, url::Url application_url,
                         const services::ServiceRegistry& services, AppCommandHandler app = {},
                         std::set<std::string, std::less<>> custom_schemes = {});

    bool is_local(const url::Url& origin) const;

    struct Grants {
        std::vector<CommandGrant> admitted;  // empty: none admit the call
        bool has_app_manifest = false;
    };
    Grants resolve_grants(std::string_view full_name, bool local, const url::Url& origin,
                          std::string_view webview_label, std::string_view window_label) const;

    // Answers the call with an error, or hands it to exactly one command.
    void authorize(bridge::BridgeCall call, std::string webview_label, std::string window_label,
                   bridge::Responder respond) const;

private:
    const CapabilityData& m_data;
    url::Url m_application_url;
    const services::ServiceRegistry& m_services;
    AppCommandHandler m_app;
    std::set<std::string, std::less<>> m_custom_schemes;
    mutable std::mutex m_grant_mutex;
    std::shared_ptr<ScopeConversionCache> m_scope_cache;
};

}  // namespace tallyhop::config
