// shell-probe navigate TEXT: the main window's navigation decision for an address text as the web
// view reports it, with the launcher call recorded instead of made.
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/navigation_policy.h"
#include "config/build_settings.h"
#include "probe.h"
#include "url/url.h"

namespace tallyhop::probe {
namespace {

int navigate(const Arguments& arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: shell-probe navigate TEXT\n", stderr);
        return 2;
    }
    std::optional<std::string> opened;
    auto policy = app::navigation_policy_for_site(build::site_url, [&](std::string_view target) {
        opened = std::string(target);
        return Result<void>{};
    });
    if (!policy) {
        std::fprintf(stderr, "valid app url: %s\n", policy.error().message.c_str());
        return 1;
    }

    nlohmann::ordered_json out;
    auto parsed = url::parse(arguments[0]);
    bool allowed = true;
    if (parsed) {
        allowed = policy->decide(*parsed) == app::NavigationDecision::allow;
    }
    out["decision"] = allowed ? "allow" : "refuse";
    out["policy_called"] = parsed.has_value();
    out["opener"] = opened ? nlohmann::ordered_json(*opened) : nlohmann::ordered_json(nullptr);
    std::puts(out.dump().c_str());
    return 0;
}

const Subcommand s{"navigate", "TEXT", navigate};

}  // namespace
}  // namespace tallyhop::probe
