// Event names: letters and digits (any script), "-", "/", ":" and "_". The empty name is valid.
#pragma once

#include <string_view>

#include "base/result.h"

namespace tallyhop::bridge {

inline constexpr std::string_view invalid_event_name_message =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

bool is_valid_event_name(std::string_view name);

// The argument error for an invalid name.
Result<void> check_event_name(std::string_view name);

}  // namespace tallyhop::bridge
