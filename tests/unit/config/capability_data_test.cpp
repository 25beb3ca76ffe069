/*
 * Checks the lookup of command grants and their scopes, first in the data that ships and then in
 * tables made by the test. The shipped data describes permissions in its catalogue but grants none
 * of them. The second test fills in the tables to show that a lookup goes by the full command
 * name, and that allowed and denied grants are kept apart.
 */
#include "config/capability_data.h"

#include <gtest/gtest.h>

namespace tallyhop::config {
namespace {

TEST(CapabilityData, ShippedDataGrantsNothing) {
    const auto data = CapabilityData::shipped();
    EXPECT_EQ(data.catalogue().size(), 11u);
    EXPECT_TRUE(data.grants().allowed.empty());
    EXPECT_TRUE(data.grants().denied.empty());
    EXPECT_TRUE(data.grants().grant_scopes.empty());
    EXPECT_TRUE(data.grants().plugin_scopes.empty());
    EXPECT_FALSE(data.has_app_manifest());

    // A known command, an unknown plugin, a bare command and an empty name all get the same
    // answer: two empty lists and no error.
    const char* names[] = {"plugin:opener|open_url",
                           "plugin:opener|open_path",
                           "plugin:opener|reveal_item_in_dir",
                           "plugin:app|version",
                           "plugin:window|set_title",
                           "plugin:nope|x",
                           "my_command",
                           ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto found = data.grants_for(name);
        EXPECT_TRUE(found.allowed.empty());
        EXPECT_TRUE(found.denied.empty());
    }
    // An unknown scope is reported as a null pointer, so callers must check before they use it.
    EXPECT_EQ(data.grant_scope(0), nullptr);
    EXPECT_EQ(data.plugin_scope("opener"), nullptr);
}

TEST(CapabilityData, OtherGrantTablesAreLookedUpByFullName) {
    GrantTables tables;
    // The two grants differ in each part: local names a webview or window directly and refers to
    // scope 7, while remote has a URL pattern, a wildcard label and no scope.
    CommandGrant local{ExecutionContext::local(), {"main"}, {}, 7};
    CommandGrant remote{ExecutionContext::remote("https://*.example.com/*"), {}, {"ma*"}, {}};
    tables.allowed["plugin:opener|open_url"] = {local, remote};
    tables.denied["plugin:opener|open_path"] = {remote};
    tables.grant_scopes[7] = ScopeEntries{{nlohmann::json{{"url", "https://*"}}}, {}};
    tables.plugin_scopes["opener"] = ScopeEntries{{}, {nlohmann::json{{"url", "tel:*"}}}};
    tables.has_app_manifest = true;
    // The tables are moved in, so the checks below must go through data and not through tables.
    const CapabilityData data({}, std::move(tables));

    const auto open_url = data.grants_for("plugin:opener|open_url");
    ASSERT_EQ(open_url.allowed.size(), 2u);
    EXPECT_TRUE(open_url.denied.empty());
    EXPECT_TRUE(open_url.allowed[0].context.is_local());
    EXPECT_EQ(open_url.allowed[0].scope_id, 7u);
    EXPECT_EQ(open_url.allowed[1].context.kind, ExecutionContext::Kind::remote);
    EXPECT_EQ(open_url.allowed[1].context.url_pattern, "https://*.example.com/*");
    // The lookup hands the pattern back as stored, without matching it against a label.
    EXPECT_EQ(open_url.allowed[1].webviews, std::vector<std::string>{"ma*"});

    const auto open_path = data.grants_for("plugin:opener|open_path");
    EXPECT_TRUE(open_path.allowed.empty());
    EXPECT_EQ(open_path.denied.size(), 1u);

    // Names are compared whole: no prefix or extra part finds a grant.
    EXPECT_TRUE(data.grants_for("plugin:opener|open_url|x").allowed.empty());
    EXPECT_TRUE(data.grants_for("plugin:opener|open_ur").allowed.empty());

    // Scope 7 is the id that the local grant carries, so this completes the path from a command to
    // its grant and on to its scope.
    ASSERT_NE(data.grant_scope(7), nullptr);
    EXPECT_EQ(data.grant_scope(7)->allow.size(), 1u);
    EXPECT_EQ(data.grant_scope(8), nullptr);
    ASSERT_NE(data.plugin_scope("opener"), nullptr);
    EXPECT_EQ(data.plugin_scope("opener")->deny.size(), 1u);
    EXPECT_TRUE(data.has_app_manifest());
    EXPECT_TRUE(data.catalogue().empty());
}

}  // namespace
}  // namespace tallyhop::config
