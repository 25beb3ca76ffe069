// The running program's own file, which each system reports its own way.
#pragma once

#include <optional>
#include <string>

namespace tallyhop {

// The absolute path of the running executable, or nothing when the system cannot say.
std::optional<std::string> executable_path();

}  // namespace tallyhop
