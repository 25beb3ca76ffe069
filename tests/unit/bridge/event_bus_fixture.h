// A bus over two web views whose evaluated scripts are captured: the fixture of the event bus
// tests and of the event service's.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/event_bus.h"
#include "bridge/event_scripts.h"

namespace tallyhop::bridge::test {

// Tests derive from this to add listeners, drive the bus and compare what was evaluated. The web
// views "main" and "side" are fixed.
class EventBusTest : public ::testing::Test {
protected:
    struct Evaluated {
        std::string webview;
        std::string script;
    };

    // Guards evaluated while scripts are appended. Both are declared before the bus, so they
    // outlive it.
    std::mutex mutex;
    std::vector<Evaluated> evaluated;
    EventBus bus{[this] {
        return std::vector<platform::PageCaller>{caller("main"), caller("side")};
    }};

    // Uses one label for both the window and its web view. The evaluator captures the label by
    // value because it outlives this call.
    platform::PageCaller caller(const std::string& label) {
        platform::PageCaller webview;
        webview.webview_label = label;
        webview.window_label = label;
        webview.evaluate = [this, label](std::string script) {
            std::lock_guard lock(mutex);
            evaluated.push_back({label, std::move(script)});
        };
        return webview;
    }

    // Registers a listener with the fixed handler 7 and returns its id for use in expected.
    EventId add(const std::string& webview, std::string_view event, EventTarget target) {
        EventId id = next_event_id();
        bus.listeners().add(webview, event, {std::move(target), 7, id});
        return id;
    }
    std::string expected(std::string_view event, std::string_view payload,
                         std::vector<EventId> ids) {
        // Built by the bus's own script function, so these comparisons check routing and payloads,
        // not the script's wording.
        return dispatch_script(event, payload, ids);
    }
};

}  // namespace tallyhop::bridge::test
