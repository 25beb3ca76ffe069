// The resolved grant tables written out as C++ (the definition of granted_capabilities(), built
// into the program as constant data) and as JSON (for tests and for reading what a build grants).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "config/capability_data.h"

namespace tallyhop::capabilities {

std::string grant_source(const config::GrantTables& tables);
nlohmann::ordered_json describe_grants(const config::GrantTables& tables);

}  // namespace tallyhop::capabilities
