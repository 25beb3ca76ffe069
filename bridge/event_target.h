// Where an event is sent, or which events a listener wants. JSON form: {"kind": ..., "label": ...}
// with "label" only for the labelled kinds.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tallyhop::bridge {

struct EventTarget {
    enum class Kind { any, any_label, app, window, webview, webview_window };

    Kind kind = Kind::any;
    std::string label;  // empty for any and app

    static EventTarget any() { return {Kind::any, {}}; }
    static EventTarget app() { return {Kind::app, {}}; }
    static EventTarget any_label(std::string label) { return {Kind::any_label, std::move(label)}; }
    static EventTarget window(std::string label) { return {Kind::window, std::move(label)}; }
    static EventTarget webview(std::string label) { return {Kind::webview, std::move(label)}; }
    static EventTarget webview_window(std::string label) {
        return {Kind::webview_window, std::move(label)};
    }

    static bool has_label(Kind kind) { return kind != Kind::any && kind != Kind::app; }
    // Reads the JSON form; an unknown kind, a missing or non-text label is an error.
    static Result<EventTarget> from_json(const nlohmann::json& value);
    nlohmann::json to_json() const;

    friend bool operator==(const EventTarget&, const EventTarget&) = default;
};

std::string_view kind_name(EventTarget::Kind kind);

}  // namespace tallyhop::bridge
