// Filling a service's page script: identifiers such as __BRIDGE_OBJECT__ in the .js source are
// replaced by JSON literals when the script is built (base/script_template.h), so the source stays
// valid script.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tallyhop::services {

using Placeholders = std::vector<std::pair<std::string_view, nlohmann::json>>;

// Replaces every occurrence of each placeholder by its value's JSON text. __BRIDGE_OBJECT__ (the
// window property of the page-side bridge object) is always available. Every placeholder given
// must occur in the source.
std::string fill_page_script(std::string_view source, const Placeholders& placeholders = {});

}  // namespace tallyhop::services
