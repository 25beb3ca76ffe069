/*
 * Registers the opener's commands and decides, from the scope lists of a call, whether a target
 * may be opened. open_url and open_path share open_checked, which reads the arguments, joins the
 * scopes, runs the matching check and only then launches. Both checks let a denied match win over
 * an allowed one and refuse what no entry allows. Revealing takes a route of its own, resolving
 * its paths before it hands them to the system. The system object arrives through setup_with;
 * until then launching and revealing return an error.
 */
#include "services/opener/opener_service.h"

#include <embedded/services_scripts.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "config/shell_config.h"
#include "ipc/arguments.h"
#include "services/opener/application_opener_system.h"
#include "services/opener/denied_url_forms.h"
#include "services/opener/path_scope.h"
#include "services/page_script.h"
#include "services/service_context.h"

namespace tallyhop::services::opener {
namespace {

// "inAppBrowser" is checked against the scope like any name but opens like no name at all.
constexpr std::string_view in_app_browser = "inAppBrowser";

// With a name given, the message reads like "Not allowed to open path /tmp/a with vlc"; without
// one it ends after the target.
Error refusal(std::string_view what, const std::string& target,
              const std::optional<std::string>& with) {
    std::string message = "Not allowed to open " + std::string(what) + " " + target;
    if (with) {
        message += " with " + *with;
    }
    return make_error(std::move(message));
}

void append(std::vector<std::shared_ptr<const OpenerScopeEntry>>& to,
            const std::vector<std::shared_ptr<const OpenerScopeEntry>>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// An error in either scope fails the whole call, so a list is never used with part of its entries
// missing. The checks ask whether any entry matches, so the order of the joined entries does not
// change what is allowed.
Result<ipc::ScopeLists<OpenerScopeEntry>> joined_scope(const ipc::CallScopes& scopes) {
    auto command = TRY(scopes.command_scope<OpenerScopeEntry>());
    auto plugin = TRY(scopes.plugin_scope<OpenerScopeEntry>());
    ipc::ScopeLists<OpenerScopeEntry> joined = std::move(command);
    append(joined.allow, plugin.allow);
    append(joined.deny, plugin.deny);
    return joined;
}

// The handlers capture `this`, so the service must stay at its address for as long as its commands
// can be called.
OpenerService::OpenerService() {
    add_command("open_url", [this](const ipc::Invocation& inv) { return open_url(inv); });
    add_command("open_path", [this](const ipc::Invocation& inv) { return open_path(inv); });
    add_command("reveal_item_in_dir",
                [this](const ipc::Invocation& inv) { return reveal_item_in_dir(inv); });
}

OpenerService::~OpenerService() = default;

std::string OpenerService::page_script() const {
    return fill_page_script(embedded::link_click_js);
}

Result<void> OpenerService::setup(ServiceContext& app) {
    const auto& config = app.config();
    return setup_with(config.plugin_settings("opener"), app.tasks(),
                      std::make_shared<ApplicationOpenerSystem>(app),
                      DirectoryEnvironment::from_process(config.identifier()));
}

Result<void> OpenerService::setup_with(const nlohmann::json* settings_section, TaskRunner& tasks,
                                       std::shared_ptr<OpenerSystem> system,
                                       DirectoryEnvironment environment) {
    // Read before the members are replaced: when the section is invalid, the earlier system and
    // environment stay in place, and after a first failed set-up launch still reports that the
    // opener is not set up.
    m_settings = TRY(read_opener_settings(settings_section));
    m_system = std::move(system);
    m_environment = std::move(environment);
    use_tasks(tasks);
    return {};
}

Result<void> OpenerService::check_url(const ipc::ScopeLists<OpenerScopeEntry>& scope,
                                      const std::string& url,
                                      const std::optional<std::string>& with) const {
    auto matches = [&](const auto& entry) { return entry->matches_url(url, with); };
    const auto forms = denied_url_forms(url);
    auto denies = [&](const auto& entry) {
        return std::any_of(forms.begin(), forms.end(),
                           [&](const std::string& form) { return entry->matches_url(form, with); });
    };
    // With an empty allow list none_of is true, so a scope without entries refuses every URL.
    if (std::any_of(scope.deny.begin(), scope.deny.end(), denies) ||
        std::none_of(scope.allow.begin(), scope.allow.end(), matches)) {
        return refusal("url", url, with);
    }
    return {};
}

Result<void> OpenerService::check_path(const ipc::ScopeLists<OpenerScopeEntry>& scope,
                                       const std::string& path,
                                       const std::optional<std::string>& with) const {
    // One entry may give several patterns, which are gathered into a flat list. URL entries are
    // skipped, since both kinds share the same scope lists.
    auto patterns_of = [&](const auto& entries) -> Result<std::vector<PathPattern>> {
        std::vector<PathPattern> patterns;
        for (const auto& entry : entries) {
            const auto* path_entry = entry->path_entry();
            if (!path_entry) {
                continue;
            }
            // An entry that cannot be expanded is left out and the others still count, whereas a
            // pattern that fails to compile ends the check with its error.
            auto expanded = expand_directory_variable(path_entry->path, m_environment);
            if (!expanded) {
                continue;
            }
            auto compiled = TRY(scope_path_patterns(*expanded));
            for (auto& pattern : compiled) {
                patterns.push_back(std::move(pattern));
            }
        }
        return patterns;
    };
    // Both lists are compiled before the path is looked at, so a malformed pattern is reported as
    // such, whatever path was asked for.
    auto allow = TRY(patterns_of(scope.allow));
    auto deny = TRY(patterns_of(scope.deny));
    // Patterns are matched against the resolved path, while the refusal shows the path as the page
    // sent it.
    auto resolved = resolve_requested_path(path);
    if (!resolved) {
        return refusal("path", path, with);
    }
    // Allowed entries name folders as written: where the file system tells "DOCS" from "docs",
    // so do they. Denied entries match in any case, which can only refuse more.
    const PathMatchOptions allow_options{m_settings.require_literal_leading_dot,
                                         names_are_case_sensitive(*resolved)};
    const PathMatchOptions deny_options{m_settings.require_literal_leading_dot, false};
    auto allows = [&](const PathPattern& pattern) {
        return pattern.matches(*resolved, allow_options);
    };
    auto denies = [&](const PathPattern& pattern) {
        return pattern.matches(*resolved, deny_options);
    };
    auto app_accepts = [&](const auto& entry) {
        return entry->path_entry() && entry->path_entry()->app.accepts(with);
    };
    if (std::any_of(deny.begin(), deny.end(), denies) ||
        std::none_of(allow.begin(), allow.end(), allows) ||
        std::none_of(scope.allow.begin(), scope.allow.end(), app_accepts)) {
        return refusal("path", path, with);
    }
    return {};
}

Result<void> OpenerService::launch(const std::string& target, std::optional<std::string> with,
                                   TargetKind kind) {
    if (!m_system) {
        return make_error("the opener has not been set up");
    }
    // `with` is a copy, so clearing it leaves the caller's value alone. This has to come after the
    // scope check, which must still see the name. An absent name compares unequal and goes
    // straight to the default handler.
    if (with == in_app_browser) {
        with.reset();
    }
    if (!with) {
        return m_system->open(target, kind);
    }
    return m_system->open_with(target, *with, kind);
}

Result<nlohmann::json> OpenerService::open_url(const ipc::Invocation& invocation) {
    return open_checked(invocation, "url", &OpenerService::check_url);
}

Result<nlohmann::json> OpenerService::open_path(const ipc::Invocation& invocation) {
    return open_checked(invocation, "path", &OpenerService::check_path);
}

// Reads the target under `key` and the optional "with", checks them against the call's scope,
// then launches.
Result<nlohmann::json> OpenerService::open_checked(const ipc::Invocation& invocation,
                                                   const char* key, ScopeCheck check) {
    auto target = TRY(ipc::required_string(invocation, key));
    auto with = TRY(ipc::optional_string(invocation, "with"));
    auto scope = TRY(joined_scope(*invocation.scopes));
    // `check` is a pointer to check_url or check_path. A refusal returns from here, so launch is
    // not reached.
    TRY((this->*check)(scope, target, with));
    // The kind follows from the key; it makes a relative path such as "mailto:x" reach the
    // launcher as a file and not as an address.
    const TargetKind kind =
        std::string_view(key) == "path" ? TargetKind::path : TargetKind::address;
    TRY(launch(target, with, kind));
    return nlohmann::json(nullptr);
}

Result<nlohmann::json> OpenerService::reveal_item_in_dir(const ipc::Invocation& invocation) {
    auto paths = TRY(ipc::required<std::vector<std::string>>(invocation, "paths"));
    std::vector<std::string> canonical;
    for (const auto& path : paths) {
        std::error_code error;
        // canonical needs the path to exist and resolves symbolic links and ".." parts. The first
        // path that fails ends the call before anything is revealed, on Linux with a text like "No
        // such file or directory (os error 2)".
        auto resolved = std::filesystem::canonical(path, error);
        if (error) {
            return make_error(error.message() + " (os error " + std::to_string(error.value()) +
                              ")");
        }
        canonical.push_back(resolved.string());
    }
    if (!m_system) {
        return make_error("the opener has not been set up");
    }
    TRY(m_system->reveal(canonical));
    return nlohmann::json(nullptr);
}

}  // namespace tallyhop::services::opener
