#include "services/core/menu_service.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fake_service_context.h"
#include "service_test_support.h"

namespace tallyhop::services {
namespace {

using test::TestCall;

// The menu service over the fake platform, whose loop runs on a thread of its own so that installs
// handed to the main thread complete.
class MenuServiceTest : public ::testing::Test {
protected:
    MenuServiceTest() { m_service = std::make_unique<MenuService>(m_context); }

    test::Answer call(std::string command, nlohmann::json body) {
        TestCall c("menu", std::move(command), std::move(body));
        return c.run(*m_service);
    }
    nlohmann::json ok(std::string command, nlohmann::json body) {
        auto answer = call(command, std::move(body));
        EXPECT_FALSE(answer.error) << command << ": " << answer.json;
        return answer.error ? nlohmann::json() : answer.value();
    }
    // A new item resource as the page refers to it.
    nlohmann::json item(const std::string& kind, const std::string& text = "x") {
        auto rid = ok("new", {{"kind", kind}, {"options", {{"text", text}}}});
        names[rid.get<ResourceId>()] = text;
        return {{"rid", rid}, {"kind", kind}};
    }
    nlohmann::json menu() { return {{"rid", ok("new", {{"kind", "Menu"}})}, {"kind", "Menu"}}; }
    // The names of the items of `container`, in order.
    std::string contents(const nlohmann::json& container) {
        std::string text;
        for (const auto& entry : ok("items", container)) {
            text += names[entry["rid"].get<ResourceId>()];
        }
        return text;
    }

    test::FakeServiceContext m_context;
    platform::fake::FakePlatform* m_platform = &m_context.platform();
    std::map<ResourceId, std::string> names;
    std::unique_ptr<MenuService> m_service;
};

TEST_F(MenuServiceTest, ItemListCommands) {
    const auto a = item("MenuItem", "a");
    const auto b = item("Check", "b");
    const auto c = item("MenuItem", "c");
    const auto s = item("Submenu", "s");
    auto with = [](nlohmann::json body, nlohmann::json extra) {
        if (extra.is_object()) {
            body.update(extra);
        }
        return body;
    };
    auto wrong_kind = c;
    wrong_kind["kind"] = "Check";
    struct Case {
        std::string command;
        nlohmann::json extra;  // added to the menu's {rid, kind}
        std::string after;     // the menu's items afterwards; it starts as "ab"
        std::string answer;    // the JSON answer, or the error message when `error`
        bool error = false;
    };
    const std::vector<Case> cases{
        {"append", {{"items", {c, s}}}, "abcs", "null"},
        {"prepend", {{"items", {c}}}, "cab", "null"},
        {"insert", {{"items", {c, s}}, {"position", 1}}, "acsb", "null"},
        {"insert", {{"items", {c}}, {"position", 2}}, "abc", "null"},
        {"insert",
         {{"items", {c}}, {"position", 3}},
         "ab",
         "position 3 is out of range for a menu of 2 items",
         true},
        {"append",
         {{"items", {c, wrong_kind}}},
         "ab",
         "menu item " + c["rid"].dump() + " is a MenuItem, not a Check",
         true},
        {"append", {{"items", c}}, "ab", "", true},
        {"append", {{"items", {{{"rid", 9999}, {"kind", "MenuItem"}}}}}, "ab", "", true},
        {"remove", {{"item", b}}, "a", "null"},
        {"remove",
         {{"item", c}},
         "ab",
         "menu item " + c["rid"].dump() + " is not in this menu",
         true},
        {"remove_at", {{"position", 0}}, "b", a.dump()},
        {"remove_at", {{"position", 2}}, "ab", "null"},
        {"remove_at", {{"position", -1}}, "ab", "", true},
        {"get", {{"id", "no such id"}}, "ab", "null"},
        {"popup", {}, "ab", "popup menus are not supported on this platform", true},
    };
    for (const auto& c : cases) {
        const auto m = menu();
        ok("append", with(m, {{"items", {a, b}}}));
        auto answer = call(c.command, with(m, c.extra));
        EXPECT_EQ(answer.error, c.error) << c.command << " " << c.extra << ": " << answer.json;
        if (!c.answer.empty()) {
            EXPECT_EQ(c.error ? answer.value().get<std::string>() : answer.json, c.answer)
                << c.command << " " << c.extra;
        }
        EXPECT_EQ(contents(m), c.after) << c.command << " " << c.extra;
    }

    // Only menus and submenus hold items, and a menu id is not a submenu.
    const auto m = menu();
    EXPECT_EQ(call("items", a).value(), "a MenuItem holds no menu items");
    EXPECT_TRUE(call("items", {{"rid", m["rid"]}, {"kind", "Submenu"}}).error);
    EXPECT_EQ(call("append", with(m, {{"items", {m}}})).value(),
              "resource id " + m["rid"].dump() + " has another type");
}

TEST_F(MenuServiceTest, SubmenusNestAndAreSearchedById) {
    const auto m = menu();
    const auto outer = item("Submenu", "o");
    const auto inner = item("Submenu", "i");
    const auto leaf = item("MenuItem", "l");
    ok("append", {{"rid", inner["rid"]}, {"kind", "Submenu"}, {"items", {leaf}}});
    ok("append", {{"rid", outer["rid"]}, {"kind", "Submenu"}, {"items", {inner}}});
    ok("append", {{"rid", m["rid"]}, {"kind", "Menu"}, {"items", {outer}}});
    EXPECT_EQ(contents(inner), "l");

    const auto leaf_id = ok("items", inner)[0]["id"];
    EXPECT_EQ(ok("get", {{"rid", m["rid"]}, {"kind", "Menu"}, {"id", leaf_id}}), leaf);

    // A submenu may not end up inside itself.
    for (const auto& target : {outer, inner}) {
        auto body = target;
        body["items"] = nlohmann::json::array({outer});
        EXPECT_EQ(call("append", body).value(), "a submenu cannot hold itself");
    }
    EXPECT_EQ(contents(outer), "i");
    EXPECT_EQ(contents(inner), "l");
}

TEST_F(MenuServiceTest, DefaultMenuEntriesBecomeResourcesAndInstall) {
    const auto created = ok("create_default", nlohmann::json::object());
    const nlohmann::json m{{"rid", created["rid"]}, {"kind", "Menu"}};
    const auto first = ok("items", m);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ok("items", m), first) << "entries keep their resource ids";
    EXPECT_EQ(first[0]["kind"], "Submenu");
    const auto inside = ok("items", first[0]);
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(ok("get", {{"rid", m["rid"]}, {"kind", "Menu"}, {"id", inside[0]["id"]}}),
              (nlohmann::json{{"rid", inside[0]["rid"]}, {"kind", inside[0]["kind"]}}));

    // The removed entry is handed back and is gone from what gets installed.
    const auto removed = ok("remove_at", {{"rid", m["rid"]}, {"kind", "Menu"}, {"position", 0}});
    EXPECT_EQ(removed["rid"], first[0]["rid"]);
    EXPECT_EQ(ok("set_as_window_menu", {{"rid", m["rid"]}}), nullptr);
    ASSERT_EQ(m_platform->menus.size(), 1u);
    const auto& installed = m_platform->menus.back();
    EXPECT_EQ(installed.id, created["id"]);
    ASSERT_EQ(installed.entries.size(), first.size() - 1);
    EXPECT_EQ(std::get<platform::Submenu>(installed.entries[0].value).id, first[1]["id"]);

    EXPECT_EQ(call("set_as_window_menu", {{"rid", m["rid"]}, {"window", "nope"}}).value(),
              "window `nope` not found");
    EXPECT_EQ(m_platform->menus.size(), 1u);
    ok("set_as_app_menu", {{"rid", m["rid"]}});
    EXPECT_EQ(m_platform->menus.size(), 2u);
}

}  // namespace
}  // namespace tallyhop::services
