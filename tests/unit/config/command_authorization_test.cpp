// Which origins count as the app's own, and how a command's name splits into service and command.
#include "config/command_authorization.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace tallyhop::config {
namespace {

url::Url url_of(std::string_view text) {
    return *url::parse(text);
}

class AuthorizationTest : public ::testing::Test {
protected:
    std::unique_ptr<CommandAuthorization> make(GrantTables tables) {
        data = std::make_unique<CapabilityData>(PermissionCatalogue{}, std::move(tables));
        return std::make_unique<CommandAuthorization>(*data, url_of("https://tallyhop.app/"));
    }

    std::unique_ptr<CapabilityData> data;
};

TEST_F(AuthorizationTest, OriginClassification) {
    auto authorization = make({});
    const std::pair<const char*, bool> cases[] = {
        {"https://tallyhop.app/", true},       {"https://tallyhop.app/any/path?q=1#f", true},
        {"https://TallyHop.app:443/x", true},  {"https://user:pw@tallyhop.app/", true},
        {"tallyhop://localhost/", true},       {"tallyhop://localhost:8080/page", true},
        {"https://www.tallyhop.app/", false},  {"http://tallyhop.app/", false},
        {"https://tallyhop.app:8443/", false}, {"https://example.com/", false},
        {"tallyhop://other/", false},          {"ipc://localhost/", false},
    };
    for (const auto& [origin, local] : cases) {
        EXPECT_EQ(authorization->is_local(url_of(origin)), local) << origin;
    }
}

TEST_F(AuthorizationTest, SplitCommand) {
    const std::tuple<const char*, std::optional<std::string>, std::string> cases[] = {
        {"plugin:opener|open_url", "opener", "open_url"},
        {"plugin:opener|open_url|extra", "opener", "open_url"},
        {"plugin:opener", "opener", ""},
        {"plugin:", "", ""},
        {"plugin", std::nullopt, "plugin"},
        {"greet", std::nullopt, "greet"},
    };
    for (const auto& [full, service, command] : cases) {
        auto name = split_command(full);
        EXPECT_EQ(name.service, service) << full;
        EXPECT_EQ(name.command, command) << full;
    }
}

}  // namespace
}  // namespace tallyhop::config
