/*
 * Checks the built catalogue of plugin permissions against fixed counts, names and orders. The
 * catalogue maps a plugin key to its permissions and default group, and it is built once and
 * shared by the tests, which only read it. Some tests walk every entry to prove rules that hold
 * throughout, such as each allow permission having a deny twin. Others pin down exact lists, so
 * that a lost, added or reordered entry is noticed.
 */
#include "config/permission_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tallyhop::config {
namespace {

class PermissionCatalogueTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the catalogue is not rebuilt for each test.
    // TearDownTestSuite frees it after the last one.
    static void SetUpTestSuite() {
        s_catalogue = new PermissionCatalogue(build_permission_catalogue());
    }
    static void TearDownTestSuite() { delete s_catalogue; }
    static const PermissionCatalogue& catalogue() { return *s_catalogue; }
    // The result of find is dereferenced unchecked, so key must be in the catalogue.
    static const PluginPermissions& plugin(std::string_view key) {
        return catalogue().find(key)->second;
    }

    static inline PermissionCatalogue* s_catalogue = nullptr;
};

// Apart from core and opener, the counts are even because each command has one allow and one deny
// permission: 30 for core:app means 15 commands. The 7 of opener are three such pairs and
// allow-default-urls, which has no twin.
TEST_F(PermissionCatalogueTest, HasElevenKeysWithTheirPermissionCounts) {
    const std::pair<std::string, std::size_t> expected[] = {
        {"core", 0},          {"core:app", 30},     {"core:event", 8},     {"core:image", 10},
        {"core:menu", 44},    {"core:path", 16},    {"core:resources", 2}, {"core:tray", 24},
        {"core:webview", 36}, {"core:window", 156}, {"opener", 7},
    };
    // The sizes must agree before the loop, which steps the iterator along with the expected list
    // and would otherwise run past the end. Walking both together also checks the order of the
    // keys.
    ASSERT_EQ(catalogue().size(), std::size(expected));
    std::size_t total = 0;
    auto it = catalogue().begin();
    for (const auto& [key, count] : expected) {
        EXPECT_EQ(it->first, key);
        EXPECT_EQ(it->second.permissions.size(), count) << key;
        total += it->second.permissions.size();
        ++it;
    }
    EXPECT_EQ(total, 333u);
}

// Proves the pairing from both sides. Each allow entry leads through its command to a deny entry
// for the same command, and each deny entry must have an allow entry, so neither kind can stand
// alone.
TEST_F(PermissionCatalogueTest, AllowAndDenyPermissionsAreTwins) {
    for (const auto& [key, plugin] : catalogue()) {
        EXPECT_FALSE(plugin.global_scope_schema) << key;
        EXPECT_TRUE(plugin.groups.empty()) << key;
        for (const auto& [id, entry] : plugin.permissions) {
            SCOPED_TRACE(key + " " + id);
            EXPECT_EQ(entry.identifier, id);
            EXPECT_FALSE(entry.description);
            EXPECT_FALSE(entry.platforms);
            EXPECT_FALSE(entry.version);
            EXPECT_FALSE(entry.scope_deny);
            // This entry carries a scope and no command, so the pairing rule does not apply to it.
            // The checks above still do.
            if (id == "allow-default-urls") {
                continue;
            }
            EXPECT_FALSE(entry.scope_allow);
            if (id.starts_with("allow-")) {
                ASSERT_EQ(entry.allowed_commands.size(), 1u);
                EXPECT_TRUE(entry.denied_commands.empty());
                const std::string& command = entry.allowed_commands[0];
                // The id is rebuilt from the command, which ties the two spellings together:
                // set_title must be listed under allow-set-title.
                EXPECT_EQ(allow_permission_name(command), id);
                auto twin = plugin.permissions.find(deny_permission_name(command));
                ASSERT_NE(twin, plugin.permissions.end());
                EXPECT_TRUE(twin->second.allowed_commands.empty());
                EXPECT_EQ(twin->second.denied_commands, std::vector<std::string>{command});
            } else {
                // Any id that starts with neither prefix ends the test here, so a new kind of
                // permission cannot slip in unnoticed.
                ASSERT_TRUE(id.starts_with("deny-"));
                ASSERT_EQ(entry.denied_commands.size(), 1u);
                EXPECT_TRUE(
                    plugin.permissions.contains(allow_permission_name(entry.denied_commands[0])));
            }
        }
    }
}

// Underscores in a command become hyphens in the permission name, but the command stored in the
// entry keeps its underscores.
TEST_F(PermissionCatalogueTest, NamesFollowTheNamingRule) {
    EXPECT_EQ(allow_permission_name("set_title"), "allow-set-title");
    EXPECT_EQ(deny_permission_name("set_as_help_menu_for_nsapp"),
              "deny-set-as-help-menu-for-nsapp");

    const auto& window = plugin("core:window").permissions;
    EXPECT_EQ(window.at("allow-set-title").allowed_commands, std::vector<std::string>{"set_title"});
    const auto& app = plugin("core:app").permissions;
    EXPECT_EQ(app.at("allow-tallyhop-version").allowed_commands,
              std::vector<std::string>{"tallyhop_version"});
    EXPECT_EQ(app.at("deny-tallyhop-version").denied_commands,
              std::vector<std::string>{"tallyhop_version"});
}

// The entry allows no command by itself. It only says which URLs are in scope, so opening one also
// needs a permission such as allow-open-url.
TEST_F(PermissionCatalogueTest, DefaultUrlsCarriesOnlyUrlScopes) {
    const auto& entry = plugin("opener").permissions.at("allow-default-urls");
    EXPECT_TRUE(entry.allowed_commands.empty());
    EXPECT_TRUE(entry.denied_commands.empty());
    ASSERT_TRUE(entry.scope_allow);
    const std::vector<nlohmann::json> expected = {
        {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
    // Vectors are compared element by element, so the order of the four patterns counts as well.
    EXPECT_EQ(*entry.scope_allow, expected);
    EXPECT_FALSE(entry.scope_deny);

    std::vector<std::string> opener_ids;
    for (const auto& [id, _] : plugin("opener").permissions) {
        opener_ids.push_back(id);
    }
    EXPECT_EQ(opener_ids,
              (std::vector<std::string>{"allow-default-urls", "allow-open-path", "allow-open-url",
                                        "allow-reveal-item-in-dir", "deny-open-path",
                                        "deny-open-url", "deny-reveal-item-in-dir"}));
}

// The members of a default group come in two forms. The core group names the default groups of
// other keys, and every other group names permissions of its own key. In both forms the target
// must exist in the catalogue.
TEST_F(PermissionCatalogueTest, DefaultGroupsKeepTheirStoredOrder) {
    for (const auto& [key, plugin] : catalogue()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(plugin.default_group);
        EXPECT_EQ(plugin.default_group->identifier, "default");
        EXPECT_EQ(plugin.default_group->description, "");
        for (const auto& member : plugin.default_group->members) {
            if (key == "core") {
                // Qualified: another key's group.
                EXPECT_TRUE(member.starts_with("core:") && member.ends_with(":default")) << member;
                // The 8 characters cut off are ":default", so core:path:default leads to the key
                // core:path.
                EXPECT_TRUE(catalogue().contains(member.substr(0, member.size() - 8))) << member;
            } else {
                // Bare: a permission of the same key.
                EXPECT_EQ(member.find(':'), std::string::npos) << member;
                EXPECT_TRUE(plugin.permissions.contains(member)) << member;
            }
        }
    }
    using Members = std::vector<std::string>;
    // This order is not alphabetical, as path comes before event, so the list must not be sorted
    // when the catalogue is built.
    EXPECT_EQ(plugin("core").default_group->members,
              (Members{"core:path:default", "core:event:default", "core:window:default",
                       "core:webview:default", "core:app:default", "core:image:default",
                       "core:resources:default", "core:menu:default", "core:tray:default"}));
    EXPECT_EQ(plugin("core:app").default_group->members,
              (Members{"allow-version", "allow-name", "allow-tallyhop-version", "allow-identifier",
                       "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                       "allow-supports-multiple-windows"}));
    EXPECT_EQ(plugin("opener").default_group->members,
              (Members{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
    EXPECT_EQ(plugin("core:webview").default_group->members,
              (Members{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                       "allow-internal-toggle-devtools"}));

    // These groups are checked by size only; the loop above has already shown that each of their
    // members exists.
    const std::pair<std::string, std::size_t> sizes[] = {
        {"core:event", 4},     {"core:image", 5}, {"core:menu", 22},  {"core:path", 8},
        {"core:resources", 1}, {"core:tray", 12}, {"core:window", 28}};
    for (const auto& [key, size] : sizes) {
        EXPECT_EQ(plugin(key).default_group->members.size(), size) << key;
    }
    const auto& menu = plugin("core:menu").default_group->members;
    EXPECT_EQ(menu.front(), "allow-new");
    EXPECT_EQ(menu.back(), "allow-set-icon");
    // Shows that the members keep an order of their own, unlike the permissions, which are
    // iterated by sorted id.
    EXPECT_FALSE(std::is_sorted(menu.begin(), menu.end()));
}

// Collects commands in the order of their permission ids. The letter t sorts after s and before v,
// which puts tallyhop_version between supports_multiple_windows and version.
TEST_F(PermissionCatalogueTest, ShellVersionCommandSortsBeforeVersion) {
    std::vector<std::string> commands;
    for (const auto& [id, entry] : plugin("core:app").permissions) {
        if (id.starts_with("allow-")) {
            commands.push_back(entry.allowed_commands[0]);
        }
    }
    // Half of the 30 permissions of core:app are allow entries. The count is asserted first
    // because the lines below read up to index 14.
    ASSERT_EQ(commands.size(), 15u);
    EXPECT_EQ(commands[12], "supports_multiple_windows");
    EXPECT_EQ(commands[13], "tallyhop_version");
    EXPECT_EQ(commands[14], "version");
}

}  // namespace
}  // namespace tallyhop::config
