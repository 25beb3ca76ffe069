// A capability as a file states it, in the permission catalogue's own vocabulary: which windows
// and web views it applies to (label globs), on which pages (the shell's own, or remote pages by
// URL pattern), and which permissions it selects. Read when the program is built, never at run
// time; a file that does not fit is an error naming the entry and the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tallyhop::config {

// One entry of "permissions": a permission or group ("core:window:default"), with scope entries
// of its own when it was written as an object.
struct PermissionSelection {
    std::string reference;
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;
};

struct Capability {
    std::string identifier;
    std::vector<std::string> windows;   // label globs
    std::vector<std::string> webviews;  // label globs
    bool local = true;
    std::vector<std::string> remote_urls;  // URL patterns
    std::vector<PermissionSelection> permissions;
};

// Reads one capability from its JSON text. Unknown keys, values of the wrong type, globs and
// URL patterns that do not compile, and a capability that would apply nowhere are errors.
Result<Capability> read_capability(std::string_view text);

}  // namespace tallyhop::config
