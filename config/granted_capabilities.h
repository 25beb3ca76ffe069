// The grant tables this program was built with: the capability files of TALLYHOP_CAPABILITIES,
// resolved when it was built. The build generates the definition for each program that starts
// the shell; with no capability files (the shipped build) the tables are empty.
#pragma once

#include "config/capability_data.h"

namespace tallyhop::config {

GrantTables granted_capabilities();

}  // namespace tallyhop::config
