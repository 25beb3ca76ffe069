// The opener's settings section ("plugins.opener"): absent or an object with an optional boolean
// "requireLiteralLeadingDot", which counts as true when absent.
#pragma once

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tallyhop::services::opener {

struct OpenerSettings {
    bool require_literal_leading_dot = true;
};

// `section` is null when the configuration has none. A section of another shape is an error whose
// message names 'plugins.opener' and the reason.
Result<OpenerSettings> read_opener_settings(const nlohmann::json* section);

}  // namespace tallyhop::services::opener
