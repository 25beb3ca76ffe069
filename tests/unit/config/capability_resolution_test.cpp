/*
 * Checks how written capabilities turn into the tables that decide which page may run which
 * command. Capabilities are read from JSON and resolved against a freshly built permission
 * catalogue; the tests then look into the allowed, denied and scope tables or at the refusal text.
 * One test takes the tables on into CapabilityData and CommandAuthorization and asks whether calls
 * from given origins and windows are admitted. Reading and resolving are separate steps: a
 * capability can read well and still be refused when it is resolved.
 */
#include "config/capability_resolution.h"

#include <gtest/gtest.h>

#include "config/command_authorization.h"

namespace tallyhop::config {
namespace {

// On a bad text this records a failure and goes on with an empty Capability, so callers need no
// check of their own; the test fails either way.
Capability read(std::string_view text) {
    auto capability = read_capability(text);
    EXPECT_TRUE(capability) << (capability ? "" : capability.error().message);
    return capability ? std::move(*capability) : Capability{};
}

Result<GrantTables> resolve(std::vector<Capability> capabilities, ScopeEntryChecks checks = {}) {
    return resolve_capabilities(capabilities, build_permission_catalogue(), checks);
}

// An opener-like check: an object with a text "url" or "path".
ScopeEntryChecks url_or_path() {
    // The check is stored under the plugin's name and gives just the reason. The resolver puts the
    // capability, the permission and the entry before it, as in deny[0] 7: not a scope entry.
    return {{"opener", [](const nlohmann::json& entry) -> Result<void> {
                 if (entry.is_object() && (entry.contains("url") || entry.contains("path"))) {
                     return {};
                 }
                 return make_error("not a scope entry");
             }}};
}

TEST(CapabilityResolution, NoCapabilitiesAreTheShippedData) {
    auto tables = resolve({});
    ASSERT_TRUE(tables);
    auto data = CapabilityData::with_grants(std::move(*tables));
    auto shipped = CapabilityData::shipped();
    EXPECT_TRUE(data.grants().allowed.empty());
    EXPECT_TRUE(data.grants().denied.empty());
    EXPECT_TRUE(data.grants().grant_scopes.empty());
    EXPECT_TRUE(data.grants().plugin_scopes.empty());
    ASSERT_EQ(data.catalogue().size(), shipped.catalogue().size());
    // Equal sizes and each shipped key found in data mean the same set of plugins. A missing key
    // makes at throw, which fails the test.
    for (const auto& [key, plugin] : shipped.catalogue()) {
        const auto& other = data.catalogue().at(key);
        EXPECT_EQ(other.permissions.size(), plugin.permissions.size()) << key;
        EXPECT_EQ(other.default_group->members, plugin.default_group->members) << key;
    }
}

TEST(CapabilityResolution, GroupsExpandIntoOneGrantPerCommandAndContext) {
    auto tables = resolve({read(R"({"identifier": "a", "windows": ["main"], "webviews": ["w*"],
                                    "local": true, "remote": {"urls": ["https://x.test/*"]},
                                    "permissions": ["core:default", "core:window:deny-title"]})")});
    ASSERT_TRUE(tables) << tables.error().message;
    const auto& grants = tables->allowed.at("plugin:window|internal_toggle_maximize");
    // There is one grant for the app's own pages, from local, and one for the remote URL pattern,
    // in that order. The denied title below has two for the same reason.
    ASSERT_EQ(grants.size(), 2u);
    EXPECT_TRUE(grants[0].context.is_local());
    EXPECT_EQ(grants[1].context.url_pattern, "https://x.test/*");
    EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"});
    EXPECT_EQ(grants[0].webviews, std::vector<std::string>{"w*"});
    EXPECT_FALSE(grants[0].scope_id);
    // Only the default sets' commands: the window setters stay ungranted.
    EXPECT_FALSE(tables->allowed.contains("plugin:window|set_title"));
    EXPECT_FALSE(tables->allowed.contains("plugin:app|set_app_theme"));
    EXPECT_EQ(tables->denied.at("plugin:window|title").size(), 2u);
    std::size_t commands = 0;
    for (const auto& [name, list] : tables->allowed) {
        commands += name.starts_with("plugin:") ? 1 : 0;
    }
    // The numbers add up to 92. The table is keyed by command, so a command with two grants still
    // counts once.
    EXPECT_EQ(commands, 8u + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28);
}

TEST(CapabilityResolution, ScopeEntriesGoToTheirGrantsOrThePluginWideScope) {
    // Entries under opener:allow-open-path go to the grant of the command it allows, while those
    // under opener:allow-default-urls go to the scope of the whole plugin. So open_url, granted
    // through opener:default without entries, has no scope_id of its own.
    auto tables = resolve({read(R"({"identifier": "a", "windows": ["main"], "permissions": [
              "opener:default",
              {"identifier": "opener:allow-open-path", "allow": [{"path": "$HOME/**"}],
               "deny": [{"path": "$HOME/.ssh/**"}]},
              {"identifier": "opener:allow-default-urls", "deny": [{"url": "http://*"}]}]})")},
                          url_or_path());
    ASSERT_TRUE(tables) << tables.error().message;
    const auto& path = tables->allowed.at("plugin:opener|open_path");
    ASSERT_EQ(path.size(), 1u);
    ASSERT_TRUE(path[0].scope_id);
    const auto& scope = tables->grant_scopes.at(*path[0].scope_id);
    EXPECT_EQ(nlohmann::json(scope.allow), nlohmann::json::parse(R"([{"path": "$HOME/**"}])"));
    EXPECT_EQ(nlohmann::json(scope.deny), nlohmann::json::parse(R"([{"path": "$HOME/.ssh/**"}])"));
    EXPECT_FALSE(tables->allowed.at("plugin:opener|open_url")[0].scope_id);
    const auto& plugin = tables->plugin_scopes.at("opener");
    EXPECT_EQ(plugin.allow.size(), 4u);  // the default URLs, once although named twice
    EXPECT_EQ(nlohmann::json(plugin.deny), nlohmann::json::parse(R"([{"url": "http://*"}])"));
}

TEST(CapabilityResolution, ResolvedGrantsAreWhatAuthorizationAdmits) {
    auto tables = resolve({read(R"({"identifier": "own", "windows": ["main"],
                                    "permissions": ["core:app:default"]})"),
                           read(R"({"identifier": "remote", "webviews": ["*"],
                                    "remote": {"urls": ["https://other.example/granted/*"]},
                                    "permissions": ["core:app:allow-name"]})")});
    ASSERT_TRUE(tables);
    auto data = CapabilityData::with_grants(std::move(*tables));
    CommandAuthorization authorization(data, *url::parse("https://tallyhop.app/"));
    struct Case {
        const char* command;
        const char* origin;
        const char* window;
        bool admitted;
    };
    // The capability own has no remote URLs, so it counts for the app's own origin alone: version
    // is refused on other.example even in main. The capability remote allows just name, in any
    // webview, under /granted/; the path /elsewhere does not match, and being in main does not
    // help there. Neither grants set_app_theme.
    for (const Case& c : std::vector<Case>{
             {"plugin:app|version", "https://tallyhop.app/x", "main", true},
             {"plugin:app|version", "https://tallyhop.app/x", "other", false},
             {"plugin:app|version", "https://other.example/granted/a", "main", false},
             {"plugin:app|name", "https://other.example/granted/a", "other", true},
             {"plugin:app|name", "https://other.example/elsewhere", "main", false},
             {"plugin:app|set_app_theme", "https://tallyhop.app/", "main", false},
         }) {
        ipc::BridgeCall call;
        call.command = c.command;
        call.origin = *url::parse(c.origin);
        EXPECT_EQ(bool(authorization.admit(call, c.window, c.window)), c.admitted)
            << c.command << " from " << c.origin << " in " << c.window;
    }
}

TEST(CapabilityResolution, ErrorsNameTheCapabilityTheEntryAndTheReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text is a sound capability whose fault lies in a permission: a name the plugin lacks,
    // entries for a plugin that takes none, or an entry the plugin's check refuses. That is why
    // reading must succeed below and only resolving fails.
    for (const Case& c : std::vector<Case>{
             {R"({"identifier": "a", "windows": ["main"], "permissions": ["opener:allow-fly"]})",
              "capability \"a\", permissions[0] \"opener:allow-fly\": unknown permission "
              "\"allow-fly\" of \"opener\""},
             {R"({"identifier": "a", "windows": ["main"], "permissions": [
                 {"identifier": "core:app:default", "allow": [{"url": "*"}]}]})",
              "capability \"a\", permissions[0] \"core:app:default\": \"core:app\" takes no scope "
              "entries"},
             {R"({"identifier": "a", "windows": ["main"], "permissions": [
                 {"identifier": "opener:allow-open-url", "deny": [7]}]})",
              "capability \"a\", permissions[0] \"opener:allow-open-url\": deny[0] 7: not a scope "
              "entry"},
         }) {
        auto capability = read_capability(c.text);
        ASSERT_TRUE(capability) << c.text;
        auto tables = resolve({*capability}, url_or_path());
        ASSERT_FALSE(tables) << c.text;
        EXPECT_EQ(tables.error().message, c.message);
    }
    // The two are alike down to the permission and are still refused: an identifier must be
    // unique, and equal capabilities are not merged.
    auto twice = resolve({read(R"({"identifier": "a", "windows": ["*"],
                                   "permissions": ["core:app:allow-name"]})"),
                          read(R"({"identifier": "a", "windows": ["*"],
                                   "permissions": ["core:app:allow-name"]})")});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().message, "capability \"a\" is defined twice");
}

// The core: prefix is dropped, which leaves the name used in commands, such as window in
// plugin:window|title. A bare core names no plugin and gives an empty text.
TEST(CapabilityResolution, PluginNames) {
    EXPECT_EQ(plugin_name("core:window"), "window");
    EXPECT_EQ(plugin_name("opener"), "opener");
    EXPECT_EQ(plugin_name("core"), "");
}

}  // namespace
}  // namespace tallyhop::config
