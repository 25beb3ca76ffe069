// The event service's commands: listen, unlisten, emit, emit_to.
#include "services/core/event_service.h"

#include <gtest/gtest.h>

#include "base/task_runner.h"
#include "bridge/event_bus_fixture.h"
#include "service_test_support.h"

namespace tallyhop::services {
namespace {

using namespace tallyhop::bridge;

// The event service's commands against a bus with captured scripts.
class EventServiceTest : public bridge::test::EventBusTest {
protected:
    TaskRunner tasks{2};
    // Declared after tasks because it is built from it, and members are destroyed in reverse, so
    // the service goes first.
    EventService service{tasks, bus};

    // webview names the page the call comes from, which is where listen registers its handler.
    test::Answer call(std::string command, nlohmann::json body, std::string webview = "main") {
        test::TestCall c("event", std::move(command), std::move(body),
                         std::make_shared<test::JsonScopes>(), webview);
        return c.run(service);
    }
};

TEST_F(EventServiceTest, ListenRegistersInThePageAndTheTable) {
    const nlohmann::json target{{"kind", "WebviewWindow"}, {"label", "main"}};
    // 4000000000 is above the signed 32-bit limit of 2147483647, so the handler id must reach the
    // script unsigned and unchanged.
    auto answer = call(
        "listen",
        {{"event", "tallyhop://close-requested"}, {"target", target}, {"handler", 4000000000u}});
    ASSERT_FALSE(answer.error) << answer.json;
    // Checked before get, which would throw if the answer were not a number.
    ASSERT_TRUE(answer.value().is_number()) << answer.json;
    const EventId id = answer.value().get<EventId>();
    ASSERT_EQ(evaluated.size(), 1u);
    EXPECT_EQ(evaluated[0].webview, "main");
    EXPECT_EQ(evaluated[0].script,
              listener_registration_script("tallyhop://close-requested", id,
                                           EventTarget::webview_window("main"), 4000000000u));
    EXPECT_NE(evaluated[0].script.find("configurable: true"), std::string::npos);
    // Listening for this event is enough to hold back the closing of "main"; unlisten below lifts
    // that again.
    EXPECT_TRUE(bus.close_prevented("main"));

    auto second = call("listen", {{"event", "x"}, {"target", {{"kind", "Any"}}}, {"handler", 1}});
    ASSERT_TRUE(second.value().is_number()) << second.json;
    // Ids run on across different events, so the next listener gets the next number.
    EXPECT_EQ(second.value().get<EventId>(), id + 1);

    EXPECT_EQ(call("unlisten", {{"event", "tallyhop://close-requested"}, {"eventId", id}}).json,
              "null");
    EXPECT_FALSE(bus.close_prevented("main"));
    // Unknown names and ids are no error.
    EXPECT_FALSE(call("unlisten", {{"event", "nothing"}, {"eventId", 12345}}).error);
}

TEST_F(EventServiceTest, ArgumentErrorsChangeNothing) {
    struct Case {
        nlohmann::json body;
        // Left empty where only the failure matters and not its wording.
        std::string message;
    };
    const nlohmann::json any{{"kind", "Any"}};
    // In order: a space in the name, no handler, a negative handler, and a Window target without
    // its label.
    const std::vector<Case> cases{
        {{{"event", "has space"}, {"target", any}, {"handler", 1}},
         "invalid args `event` for command `listen`: Event name must include only alphanumeric "
         "characters, `-`, `/`, `:` and `_`."},
        {{{"event", "a"}, {"target", any}},
         "invalid args `handler` for command `listen`: command "
         "listen missing required key handler"},
        {{{"event", "a"}, {"target", any}, {"handler", -1}}, ""},
        {{{"event", "a"}, {"target", {{"kind", "Window"}}}, {"handler", 1}}, ""},
    };
    for (const auto& c : cases) {
        auto answer = call("listen", c.body);
        EXPECT_TRUE(answer.error) << c.body.dump();
        if (!c.message.empty()) {
            EXPECT_EQ(answer.value(), c.message);
        }
    }
    // Arguments are checked before anything is done, so a refused call neither runs a script nor
    // leaves a listener on the bus.
    EXPECT_TRUE(evaluated.empty());
    EXPECT_TRUE(bus.listeners().empty());
}

TEST_F(EventServiceTest, EmitAndEmitToFilterByTarget) {
    // Both listeners live in the page "side" and name the label "main", so they differ only in the
    // kind of target.
    const auto any_label = add("side", "ping", EventTarget::any_label("main"));
    const auto window = add("side", "ping", EventTarget::window("main"));
    // Without a target the event reaches both listeners, and without a payload they receive null.
    EXPECT_EQ(call("emit", {{"event", "ping"}}).json, "null");
    // A Webview target matches the any-label listener but not the Window one, although the labels
    // are equal.
    EXPECT_EQ(call("emit_to", {{"event", "ping"},
                               {"target", {{"kind", "Webview"}, {"label", "main"}}},
                               {"payload", "hi"}})
                  .json,
              "null");
    // One script for each emission, since a single script serves all matching listeners of a page.
    ASSERT_EQ(evaluated.size(), 2u);
    EXPECT_EQ(evaluated[0].script, expected("ping", "null", {any_label, window}));
    EXPECT_EQ(evaluated[1].script, expected("ping", "\"hi\"", {any_label}));
}

TEST_F(EventServiceTest, PageScriptDefinesTheServiceObject) {
    auto script = service.page_script();
    EXPECT_NE(script.find("\"__TALLYHOP_EVENT_PLUGIN_INTERNALS__\""), std::string::npos);
    EXPECT_NE(script.find("unregisterListener"), std::string::npos);
    // The placeholder must be gone from the finished script, replaced by the real object's name.
    EXPECT_EQ(script.find("__BRIDGE_OBJECT__"), std::string::npos);
    EXPECT_EQ(call("listen_all", {}).value(), "Command listen_all not found");
}

}  // namespace
}  // namespace tallyhop::services
