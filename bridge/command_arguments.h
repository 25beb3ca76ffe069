// Reading a command's named arguments from the call's body. Every error comes back already worded
// for the page: "invalid args `<key>` for command `<bare command>`: <reason>"; a command answers
// it with respond_error(invocation, error.message).
//
//   auto url = bridge::required_string(inv, "url");
//   if (!url) return bridge::respond_error(inv, url.error().message);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "bridge/channel.h"
#include "bridge/respond.h"
#include "services/service.h"

namespace tallyhop::bridge {

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason);
// For a command that needs shared shell state that was never registered.
std::string state_not_managed_message(std::string_view field, std::string_view command);

// The member under `key`: null when it is absent (an error when `required`). Errors for a bytes
// body, a missing required key and an empty key are worded here.
Result<const nlohmann::json*> argument_value(const services::Invocation& invocation,
                                             std::string_view key, bool required);

// A required argument converted with nlohmann's from_json.
template <typename T>
Result<T> required(const services::Invocation& invocation, std::string_view key) {
    auto value = argument_value(invocation, key, true);
    if (!value) {
        return value.error();
    }
    try {
        return (*value)->template get<T>();
    } catch (const nlohmann::json::exception& e) {
        return make_error(invalid_args_message(key, invocation.command, json_reader_message(e)));
    }
}

// An optional argument: nothing when the member is absent or null.
template <typename T>
Result<std::optional<T>> optional(const services::Invocation& invocation, std::string_view key) {
    auto value = argument_value(invocation, key, false);
    if (!value) {
        return value.error();
    }
    if (*value == nullptr || (*value)->is_null()) {
        return std::optional<T>();
    }
    try {
        return std::optional<T>((*value)->template get<T>());
    } catch (const nlohmann::json::exception& e) {
        return make_error(invalid_args_message(key, invocation.command, json_reader_message(e)));
    }
}

inline Result<std::string> required_string(const services::Invocation& invocation,
                                           std::string_view key) {
    return required<std::string>(invocation, key);
}
inline Result<std::optional<std::string>> optional_string(const services::Invocation& invocation,
                                                          std::string_view key) {
    return optional<std::string>(invocation, key);
}

// A channel argument: a text "__CHANNEL__:<id>". The channel sends through `evaluate` and parks
// large messages in `pending`.
Result<Channel> channel_argument(const services::Invocation& invocation, std::string_view key,
                                 ScriptEvaluator evaluate, PendingChannelData& pending);

}  // namespace tallyhop::bridge
