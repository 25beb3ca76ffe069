/*
 * Builds the shell's window from a site address. The address yields a navigation policy and its
 * list of allowed hosts; these feed the window settings and the web view hooks, which the platform
 * receives together with the run cycle's window hooks. Only a window that was really created is
 * registered and then announced to the event bus. The hooks keep a reference to the application,
 * so it must outlive the web view.
 */
#include "app/main_window.h"

#include "app/application.h"
#include "app/fatal.h"
#include "app/launch_throttle.h"
#include "app/page_bridge.h"
#include "app/run_cycle.h"
#include "app/site_addresses.h"
#include "app/window_registry.h"
#include "bridge/event_bus.h"
#include "bridge/page_scripts.h"
#include "config/build_settings.h"
#include "config/shell_config.h"
#include "services/opener/system_opener.h"
#include "services/service_registry.h"

#include <iostream>
#include <utility>

namespace tallyhop::app {
namespace {

std::vector<std::string> document_start_scripts(Application& app,
                                                const platform::MainWindowSpec& window_spec) {
    bridge::PageScriptOptions options;
    options.window_label = window_spec.label;
    // The web view takes the window's label, which is why the page_committed hook can pass that
    // same label to remove_webview.
    options.webview_label = window_spec.label;
    options.freeze_prototype = app.config().freeze_prototype();
    options.service_scripts = app.services().page_scripts();
    return app.page_scripts().document_start_scripts(options);
}

platform::WebViewHooks webview_hooks(Application& app, const platform::MainWindowSpec& window_spec,
                                     const url::Url& site, const config::AllowedHosts& hosts) {
    platform::WebViewHooks hooks;
    hooks.user_agent = window_spec.user_agent;
    hooks.document_start_scripts = document_start_scripts(app, window_spec);
    // Services are asked after the policy allows; none of this shell's services refuses a
    // navigation, so the policy alone decides.
    hooks.decide_navigation = window_spec.navigation_handler;
    hooks.ipc_request = app.page_bridge().request_hook();
    hooks.ipc_message = app.page_bridge().message_hook();
    std::string label = window_spec.label;
    // The label is captured by value because the hooks are called long after the caller's
    // window_spec is gone; only the application is held by reference.
    hooks.drag = [&app, label](const platform::DragEvent& event) {
        app.events().on_drag(label, event);
    };
    // The new page starts with an empty listener registry; records of the old one would only
    // keep the window from closing on behalf of a page that no longer exists.
    hooks.page_committed = [&app, label] { app.events().listeners().remove_webview(label); };
    hooks.notification_origins = site_origins(site, hosts);
    // The closure owns a copy of the origins, since `hooks` is a local that is returned and a
    // reference into it would dangle.
    hooks.decide_permission =
        [origins = hooks.notification_origins](const platform::PermissionRequest& request) {
            return platform::decide_permission(request, origins);
        };
    hooks.is_site_address = [hosts](std::string_view url_text) {
        return is_site_address(hosts, url_text);
    };
    return hooks;
}

}  // namespace

platform::MainWindowSpec main_window_spec(const url::Url& site, NavigationPolicy policy) {
    platform::MainWindowSpec window_spec;
    window_spec.label = std::string(main_window_label);
    window_spec.url = site.href();
    window_spec.title = "Tallyhop";
    window_spec.width = 1280;
    window_spec.height = 860;
    window_spec.min_width = 760;
    window_spec.min_height = 560;
    window_spec.user_agent = build::user_agent;
    window_spec.navigation_handler = [policy = std::move(policy)](std::string_view url_text) {
        return decide_navigation_text(policy, url_text);
    };
    return window_spec;
}

Result<void> create_main_window(Application& app, std::string_view site_url,
                                NavigationPolicy::Opener opener) {
    auto site = url::parse(site_url);
    if (!site) {
        fatal("valid app url: " + site.error().message);
    }
    // This parses the same text again, so a failure after the first check comes from deriving the
    // allowed hosts.
    auto policy = navigation_policy_for_site(site_url, std::move(opener));
    if (!policy) {
        fatal("valid app url: " + policy.error().message);
    }
    // Copied before the next statement moves the policy into the window settings; a reference
    // would then point into a moved-from object.
    const config::AllowedHosts hosts = policy->allowed_hosts();
    platform::MainWindowSpec window_spec = main_window_spec(*site, std::move(policy).value());

    // An error returns from here, before the registry or the event bus has heard of the window.
    auto window =
        TRY(app.platform().create_window(window_spec, webview_hooks(app, window_spec, *site, hosts),
                                         app.run_cycle().window_hooks(window_spec.label)));
    // The run cycle looks windows up by label in this registry. Without the entry, an agreed close
    // would find nothing to destroy, and destroyed() would return before it could ask for the
    // exit.
    app.windows().add(*window);
    app.events().on_window_created(window_spec.label);
    app.events().on_webview_created(window->webview().label());
    return {};
}

Result<void> create_main_window(Application& app) {
    // Refused navigations come from the page, which could otherwise start the launcher as often
    // as it likes: each one would open a browser tab.
    auto opener = throttled_opener(
        [](std::string_view target) { return services::opener::SystemOpener().open(target); },
        LaunchThrottle(), [](std::string_view line) { std::cerr << line << std::endl; });
    // The throttle runs with its default limits: five different links within ten seconds are
    // launched and a sixth is dropped, as is a link asked for again within two seconds.
    return create_main_window(app, build::site_url, std::move(opener));
}

}  // namespace tallyhop::app
