// The name and version the shell reports for itself.
#pragma once

#include <string>
#include <string_view>

#include "base/semver.h"

namespace tallyhop::config {

struct PackageIdentity {
    std::string name;
    SemVer version;
    std::string authors;  // empty, not absent
    // Borrowed from read-only program data.
    std::string_view description;
    std::string_view package_name;
};

}  // namespace tallyhop::config
