// Events: names, targets, filters, the bus, the listener table under threads, and their scripts.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/event_bus.h"
#include "bridge/event_name.h"
#include "bridge/event_scripts.h"
#include "bridge/listener_table.h"
#include "event_bus_fixture.h"

namespace tallyhop::bridge {
namespace {

using test::EventBusTest;

TEST(EventName, AcceptsLettersDigitsAndFourMarks) {
    struct Case {
        std::string name;
        bool valid;
    };
    // Letters and digits are meant in the Unicode sense, not just ASCII. The empty name passes
    // too, as there is no character in it to refuse.
    const std::vector<Case> cases{
        {"my-app/state:changed_2", true},
        {"\xC3\xA9v\xC3\xA9nement", true},  // "evenement" with accents
        {"", true},
        {"\xE4\xBA\x8B\xE4\xBB\xB6", true},  // CJK letters
        {"\xD9\xA3", true},                  // Arabic-Indic digit three
        {"has space", false},
        {"full.stop", false},
        {"quote'", false},
        {"quote\"", false},
        {"new\nline", false},
        {"\xFF", false},  // not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;
    }
    EXPECT_EQ(check_event_name("a b").error().message,
              "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
}

TEST(EventTarget, ReadsAndWritesItsJsonForm) {
    // The JSON form has a kind and, for the labelled kinds, a label. App is written without one.
    auto target = EventTarget::from_json({{"kind", "AnyLabel"}, {"label", "main"}});
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, EventTarget::any_label("main"));
    EXPECT_EQ(target->to_json(), (nlohmann::json{{"kind", "AnyLabel"}, {"label", "main"}}));
    EXPECT_EQ(EventTarget::app().to_json(), (nlohmann::json{{"kind", "App"}}));
    // Refused are a labelled kind without its label, an unknown kind, a label that is not a
    // string, and a bare string in place of the object.
    EXPECT_FALSE(EventTarget::from_json({{"kind", "Window"}}));
    EXPECT_FALSE(EventTarget::from_json({{"kind", "Nowhere"}}));
    EXPECT_FALSE(EventTarget::from_json({{"kind", "Window"}, {"label", 3}}));
    EXPECT_FALSE(EventTarget::from_json("Any"));
}

// Which listener targets each emission reaches: the filter tables.
TEST(EventFilter, FollowsTheTables) {
    const auto any = EventTarget::any();
    const auto any_label = EventTarget::any_label("main");
    const auto window = EventTarget::window("main");
    const auto webview = EventTarget::webview("main");
    const auto webview_window = EventTarget::webview_window("main");
    const auto app = EventTarget::app();
    const auto other_window = EventTarget::window("other");
    const std::vector<EventTarget> listeners{any, any_label,   window, webview, webview_window,
                                             app, other_window};
    struct Case {
        EventFilter filter;
        std::vector<bool> passes;  // in the order of `listeners`
    };
    // A labelled target reaches listeners of the same kind and label, AnyLabel listeners with that
    // label, and Any. An emission to AnyLabel reaches all three labelled kinds, but not App.
    // EmitToWindow is not the same as the filter for a window target: it adds webview-window
    // listeners and leaves out AnyLabel.
    const std::vector<Case> cases{
        {EmitToAll{}, {true, true, true, true, true, true, true}},
        {filter_for_target(EventTarget::any()), {true, true, true, true, true, true, true}},
        {filter_for_target(any_label), {true, true, true, true, true, false, false}},
        {filter_for_target(window), {true, true, true, false, false, false, false}},
        {filter_for_target(webview), {true, true, false, true, false, false, false}},
        {filter_for_target(webview_window), {true, true, false, false, true, false, false}},
        {filter_for_target(app), {true, false, false, false, false, true, false}},
        {EmitToWindow{"main"}, {true, false, true, false, true, false, false}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        for (std::size_t l = 0; l < listeners.size(); ++l) {
            // The function passes is called here; the field of the same name holds the expected
            // results.
            EXPECT_EQ(passes(cases[c].filter, listeners[l]), cases[c].passes[l])
                << "case " << c << ", listener " << listeners[l].to_json().dump();
        }
    }
}

// Builds a resize event. Other tests change its kind and reuse the size.
platform::WindowEvent resized(std::uint32_t width, std::uint32_t height) {
    platform::WindowEvent event;
    event.kind = platform::WindowEventKind::resized;
    event.size = {width, height};
    return event;
}

TEST_F(EventBusTest, AnyLabelHearsEmitToWindowButNotTheWindowsOwnEvents) {
    const auto any_label = add("main", "tallyhop://resize", EventTarget::any_label("main"));
    const auto any = add("main", "tallyhop://resize", EventTarget::any());

    // The same event name takes two routes. emit_to with a window target reaches both listeners,
    // and the window's own event filters by EmitToWindow, which passes over AnyLabel. The first
    // script therefore names two ids and the second only one.
    ASSERT_TRUE(bus.emit_to(EventTarget::window("main"), "tallyhop://resize", 1));
    bus.on_window_event("main", resized(640, 480));

    ASSERT_EQ(evaluated.size(), 2u);
    EXPECT_EQ(evaluated[0].webview, "main");
    EXPECT_EQ(evaluated[0].script, expected("tallyhop://resize", "1", {any_label, any}));
    // The keys come out in alphabetical order, because nlohmann::json sorts objects, so height
    // precedes width.
    EXPECT_EQ(evaluated[1].script,
              expected("tallyhop://resize", R"({"height":480,"width":640})", {any}));
}

TEST_F(EventBusTest, EmitReachesEveryListenerOfTheNameInEveryWebview) {
    // The targets differ on purpose: an emission to all ignores them and looks only at the event
    // name.
    const auto a = add("main", "note", EventTarget::app());
    const auto b = add("side", "note", EventTarget::webview("side"));
    add("side", "other", EventTarget::any());

    ASSERT_TRUE(bus.emit("note", {{"n", 1}}));

    // One script for each web view, naming only the listeners that live there. The listener for
    // "other" adds nothing.
    ASSERT_EQ(evaluated.size(), 2u);
    EXPECT_EQ(evaluated[0].webview, "main");
    EXPECT_EQ(evaluated[0].script, expected("note", R"({"n":1})", {a}));
    EXPECT_EQ(evaluated[1].webview, "side");
    EXPECT_EQ(evaluated[1].script, expected("note", R"({"n":1})", {b}));
}

TEST_F(EventBusTest, AScriptForOneWebviewGoesThroughThatViewsEvaluatorOnly) {
    bus.evaluate("side", "registered()");
    // A label that no current web view has is dropped without an error.
    bus.evaluate("gone", "dropped()");
    ASSERT_EQ(evaluated.size(), 1u);
    EXPECT_EQ(evaluated[0].webview, "side");
    EXPECT_EQ(evaluated[0].script, "registered()");
}

TEST_F(EventBusTest, NoListenersMeansNoScript) {
    bus.on_window_event("main", resized(1, 1));
    // True means the window may close, which is the result when nobody listens.
    EXPECT_TRUE(bus.on_close_requested("main"));
    EXPECT_TRUE(evaluated.empty());
}

TEST_F(EventBusTest, BadNameOrPayloadDeliversNothing) {
    // With a listener in place, the empty result below can come only from the refusals.
    add("main", "note", EventTarget::any());
    EXPECT_FALSE(bus.emit("not valid", nullptr));
    // A string that is not UTF-8 cannot be written as JSON, so the emission fails before any
    // script is built.
    EXPECT_FALSE(bus.emit("note", std::string("\xFF")));
    EXPECT_TRUE(evaluated.empty());
}

TEST_F(EventBusTest, CloseIsPreventedOnlyByAWindowListenerForThatLabel) {
    const std::string_view close = "tallyhop://close-requested";
    // None of these four can hold the window open: two are not window targets, one names another
    // window, and one listens for a different event.
    add("main", close, EventTarget::any());
    add("main", close, EventTarget::any_label("main"));
    add("main", close, EventTarget::window("other"));
    add("main", "tallyhop://resize", EventTarget::window("main"));
    EXPECT_FALSE(bus.close_prevented("main"));
    EXPECT_TRUE(bus.on_close_requested("main"));
    ASSERT_EQ(evaluated.size(), 1u);  // the Any and AnyLabel listeners still hear it

    // What counts is the window the target names, not where the listener lives: this one is in
    // "side" and yet keeps "main" open.
    add("side", close, EventTarget::webview_window("main"));
    EXPECT_TRUE(bus.close_prevented("main"));
    // False tells the caller to leave the window open.
    EXPECT_FALSE(bus.on_close_requested("main"));
    EXPECT_FALSE(bus.close_prevented("other-window"));
}

TEST_F(EventBusTest, DragEventsGoToAnyLabelWithTheirShapes) {
    // Each of the four names gets its own listener, so the id in a script shows which event was
    // sent.
    const auto drag = [&](std::string_view name) {
        return add("main", name, EventTarget::any_label("main"));
    };
    const auto enter = drag("tallyhop://drag-enter");
    const auto over = drag("tallyhop://drag-over");
    const auto drop = drag("tallyhop://drag-drop");
    const auto leave = drag("tallyhop://drag-leave");
    using platform::DragStep;
    // Enter and drop carry paths and position, even when the paths are empty. Over carries the
    // position alone, though paths are given here, and leave carries null. Positions are
    // floating-point, so 2 is written as 2.0.
    bus.on_drag("main", {DragStep::enter, {"/a b"}, 1.5, 2});
    bus.on_drag("main", {DragStep::over, {"/ignored"}, 3, 4.25});
    bus.on_drag("main", {DragStep::drop, {}, 5, 6});
    bus.on_drag("main", {DragStep::leave, {}, 0, 0});
    ASSERT_EQ(evaluated.size(), 4u);
    EXPECT_EQ(evaluated[0].script,
              expected("tallyhop://drag-enter",
                       R"({"paths":["/a b"],"position":{"x":1.5,"y":2.0}})", {enter}));
    EXPECT_EQ(evaluated[1].script,
              expected("tallyhop://drag-over", R"({"position":{"x":3.0,"y":4.25}})", {over}));
    EXPECT_EQ(
        evaluated[2].script,
        expected("tallyhop://drag-drop", R"({"paths":[],"position":{"x":5.0,"y":6.0}})", {drop}));
    EXPECT_EQ(evaluated[3].script, expected("tallyhop://drag-leave", "null", {leave}));
}

// Pages add and remove listeners on several threads while emissions look them up: each web view
// ends with exactly the records it kept, in the order they were added, and dropping the web views
// from several threads at once leaves the table empty.
TEST(ListenerTableConcurrency, WritersAndReadersAtOnce) {
    ListenerTable table;
    constexpr int writer_count = 3;
    constexpr EventId per_writer = 300;
    // Each writer has a web view of its own, so the order of its records does not depend on how
    // the threads interleave.
    auto label_of = [](int writer) { return "webview-" + std::to_string(writer); };
    std::atomic<bool> writing{true};
    // The reader's results are discarded, as it only has to overlap with the writers. Every record
    // has handler 7, so the search for handler 0 finds no match that could end it early.
    std::thread reader([&] {
        while (writing) {
            for (int w = 0; w < writer_count; ++w) {
                (void)table.matching_ids(label_of(w), "evt", EmitToAll{});
            }
            (void)table.any_record("evt", [](const ListenerRecord& r) { return r.handler == 0; });
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < writer_count; ++w) {
        writers.emplace_back([&, w] {
            for (EventId i = 0; i < per_writer; ++i) {
                // Gives each writer its own range of ids: 1 to 300 for the first, 301 to 600 for
                // the second. This matters because remove is given only the event name and the id,
                // not the web view.
                const EventId id = static_cast<EventId>(w) * per_writer + i + 1;
                table.add(label_of(w), "evt", {EventTarget::any(), 7, id});
                // Half of the records go again right after they were added, so removals and
                // additions mix throughout the run.
                if (i % 2 == 0) {
                    table.remove("evt", id);
                }
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // Cleared only after the writers are joined, so the reader keeps looking until the last change
    // is made.
    writing = false;
    reader.join();

    for (int w = 0; w < writer_count; ++w) {
        std::vector<EventId> kept;
        // The odd values of i were kept. For the second writer that is 302, 304 and so on up to
        // 600, in the order they were added.
        for (EventId i = 1; i < per_writer; i += 2) {
            kept.push_back(static_cast<EventId>(w) * per_writer + i + 1);
        }
        EXPECT_EQ(table.matching_ids(label_of(w), "evt", EmitToAll{}), kept) << label_of(w);
    }
    std::vector<std::thread> removers;
    for (int w = 0; w < writer_count; ++w) {
        removers.emplace_back([&, w] { table.remove_webview(label_of(w)); });
    }
    for (auto& remover : removers) {
        remover.join();
    }
    EXPECT_TRUE(table.empty());
}

TEST(ShellEvents, PayloadShapes) {
    using platform::WindowEventKind;
    platform::WindowEvent scale = resized(200, 100);
    // A scale change also reports the size, so the size set by resized is kept and only the kind
    // changes.
    scale.kind = WindowEventKind::scale_changed;
    scale.scale_factor = 2.0;
    auto event = window_event(scale);
    EXPECT_EQ(event.name, "tallyhop://scale-change");
    EXPECT_EQ(event.payload.dump(), R"({"scaleFactor":2.0,"size":{"height":100,"width":200}})");
    platform::WindowEvent moved;
    moved.kind = WindowEventKind::moved;
    // Positions are signed, as a window may lie to the left of or above the origin.
    moved.position = {-5, 7};
    EXPECT_EQ(window_event(moved).payload.dump(), R"({"x":-5,"y":7})");
    platform::WindowEvent theme;
    theme.kind = WindowEventKind::theme_changed;
    theme.theme = platform::Theme::dark;
    // The theme payload is a bare string, unlike the objects above.
    EXPECT_EQ(window_event(theme).payload, "dark");
}

TEST(DispatchScript, CallsTheDispatcherWithTheRecordAndIds) {
    // The payload is passed as JSON text and lands in the script as an object literal, not as a
    // quoted string. Handing over pre-quoted text would give the page a string.
    const std::string script = dispatch_script("a:b", R"({"x":1})", {3, 9});
    EXPECT_TRUE(script.starts_with("(function () {")) << script;
    EXPECT_NE(
        script.find(R"(var dispatch = window["__internal_unstable_listeners_function_id__"];)"),
        std::string::npos)
        << script;
    EXPECT_NE(script.find(R"(dispatch({ event: "a:b", payload: {"x":1} }, [3,9]);)"),
              std::string::npos)
        << script;
}

TEST(EventScripts, TheEventNameIsEncodedWhateverItHolds) {
    // Holds the characters that could end a string literal, a script line or a script element.
    // is_valid_event_name would refuse such a name, so the script functions do not rely on that
    // check.
    const std::string name = "a'b\"c\\</script>\n\xE2\x80\xA8";
    // The single quote stays bare because the literal is enclosed in double quotes.
    const std::string literal = R"("a'b\"c\\\u003c/script>\n\u2028")";
    const std::string dispatch = dispatch_script(name, "null", {1});
    EXPECT_NE(dispatch.find("event: " + literal + ","), std::string::npos) << dispatch;
    const std::string registration =
        listener_registration_script(name, 7, EventTarget::webview_window("main"), 5);
    EXPECT_NE(registration.find("registry[" + literal + "]"), std::string::npos) << registration;
    EXPECT_NE(registration.find(R"(defineProperty(entry, 7, { value: {"handlerId":5,"target":)"),
              std::string::npos)
        << registration;
}

}  // namespace
}  // namespace tallyhop::bridge
