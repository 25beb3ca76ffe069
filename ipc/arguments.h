// Reading a command's named arguments from the call's arguments (decoded by the first read). Every
// error comes back already worded for the page: "invalid args `<key>` for command `<bare command>`:
// <reason>"; a command answers it with respond_error(invocation, error.message).
//
//   auto url = ipc::required_string(inv, "url");
//   if (!url) return ipc::respond_error(inv, url.error().message);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "ipc/invocation.h"
#include "ipc/respond.h"

namespace tallyhop::ipc {

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason);
// For a command that needs shared shell state that was never registered.
std::string state_not_managed_message(std::string_view field, std::string_view command);

// The member under `key`: null when it is absent (an error when `required`). Errors for bytes
// arguments, a missing required key and an empty key are worded here.
Result<const nlohmann::json*> argument_value(const Invocation& invocation, std::string_view key,
                                             bool required);

// A required argument converted with nlohmann's from_json.
template <typename T>
Result<T> required(const Invocation& invocation, std::string_view key) {
    auto value = TRY(argument_value(invocation, key, true));
    try {
        return value->template get<T>();
    } catch (const nlohmann::json::exception& e) {
        return make_error(invalid_args_message(key, invocation.command, json_reader_message(e)));
    }
}

// An optional argument: nothing when the member is absent or null.
template <typename T>
Result<std::optional<T>> optional(const Invocation& invocation, std::string_view key) {
    auto value = TRY(argument_value(invocation, key, false));
    if (value == nullptr || value->is_null()) {
        return std::optional<T>();
    }
    try {
        return std::optional<T>(value->template get<T>());
    } catch (const nlohmann::json::exception& e) {
        return make_error(invalid_args_message(key, invocation.command, json_reader_message(e)));
    }
}

inline Result<std::string> required_string(const Invocation& invocation, std::string_view key) {
    return required<std::string>(invocation, key);
}
inline Result<std::optional<std::string>> optional_string(const Invocation& invocation,
                                                          std::string_view key) {
    return optional<std::string>(invocation, key);
}

// An unsigned 32-bit number (callback ids, event ids, resource ids); page numbers are doubles,
// and a whole one in range is fine.
Result<std::uint32_t> required_u32(const Invocation& invocation, std::string_view key);
Result<std::optional<std::uint32_t>> optional_u32(const Invocation& invocation,
                                                  std::string_view key);

// A list of bytes: whole numbers from 0 to 255, each checked (no narrowing).
Result<std::vector<std::uint8_t>> required_bytes(const Invocation& invocation,
                                                 std::string_view key);

// A value read by `Type::from_json`, whose error message becomes the argument error's reason.
template <typename Type>
Result<Type> required_typed(const Invocation& invocation, std::string_view key) {
    auto value = TRY(argument_value(invocation, key, true));
    auto typed = Type::from_json(*value);
    if (!typed) {
        return make_error(invalid_args_message(key, invocation.command, typed.error().message));
    }
    return typed;
}

}  // namespace tallyhop::ipc
