// Argument readers for the core services' own types, worded like the bridge's argument errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "services/service.h"

namespace tallyhop::services {

// An unsigned 32-bit number (callback ids, event ids, resource ids).
Result<std::uint32_t> required_u32(const Invocation& invocation, std::string_view key);
Result<std::optional<std::uint32_t>> optional_u32(const Invocation& invocation,
                                                  std::string_view key);

// A value read by `Type::from_json`, whose error message becomes the argument error's reason.
template <typename Type>
Result<Type> required_typed(const Invocation& invocation, std::string_view key);

}  // namespace tallyhop::services

#include "bridge/command_arguments.h"

namespace tallyhop::services {

template <typename Type>
Result<Type> required_typed(const Invocation& invocation, std::string_view key) {
    auto value = bridge::argument_value(invocation, key, true);
    if (!value) {
        return value.error();
    }
    auto typed = Type::from_json(**value);
    if (!typed) {
        return make_error(
            bridge::invalid_args_message(key, invocation.command, typed.error().message));
    }
    return typed;
}

}  // namespace tallyhop::services
