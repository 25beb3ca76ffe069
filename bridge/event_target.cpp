/*
 * Converts event targets to and from their JSON form. Both directions use the same name table, so
 * what to_json writes from_json reads back as an equal target, provided the label is empty for the
 * unlabelled kinds.
 */
#include "bridge/event_target.h"

#include <array>
#include <utility>

namespace tallyhop::bridge {
namespace {

// A new kind needs an entry here, and a place in the error text of from_json. Without the entry it
// would be written as "Any" by the fallback in kind_name, and its name would be refused on
// reading.
constexpr std::array<std::pair<EventTarget::Kind, std::string_view>, 6> kind_names{{
    {EventTarget::Kind::any, "Any"},
    {EventTarget::Kind::any_label, "AnyLabel"},
    {EventTarget::Kind::app, "App"},
    {EventTarget::Kind::window, "Window"},
    {EventTarget::Kind::webview, "Webview"},
    {EventTarget::Kind::webview_window, "WebviewWindow"},
}};

}  // namespace

std::string_view kind_name(EventTarget::Kind kind) {
    for (const auto& [k, name] : kind_names) {
        if (k == kind) {
            return name;
        }
    }
    return "Any";
}

Result<EventTarget> EventTarget::from_json(const nlohmann::json& value) {
    if (!value.is_object()) {
        return make_error("invalid type: expected an object with a member `kind`");
    }
    auto kind_member = value.find("kind");
    if (kind_member == value.end()) {
        return make_error("missing field `kind`");
    }
    if (!kind_member->is_string()) {
        return make_error("invalid type: `kind` must be a string");
    }
    // A reference into `value`, not a copy. The comparison is exact, so "window" in lower case is
    // an unknown variant.
    const auto& kind_text = kind_member->get_ref<const std::string&>();
    for (const auto& [kind, name] : kind_names) {
        if (name != kind_text) {
            continue;
        }
        EventTarget target{kind, {}};
        // For any and app a label in the input is ignored, whatever its type:
        // {"kind":"App","label":5} reads as app with an empty label. That keeps such targets equal
        // under the defaulted comparison.
        if (!has_label(kind)) {
            return target;
        }
        auto label = value.find("label");
        if (label == value.end()) {
            return make_error("missing field `label`");
        }
        if (!label->is_string()) {
            return make_error("invalid type: `label` must be a string");
        }
        target.label = label->get<std::string>();
        return target;
    }
    return make_error("unknown variant `" + kind_text +
                      "`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
                      "`WebviewWindow`");
}

nlohmann::json EventTarget::to_json() const {
    nlohmann::json value{{"kind", std::string(kind_name(kind))}};
    if (has_label(kind)) {
        value["label"] = label;
    }
    return value;
}

}  // namespace tallyhop::bridge
