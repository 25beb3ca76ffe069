// The kind of package the running program came from, read from a fixed-size marker in the
// executable that the packaging step may overwrite.
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::services {

// "deb", "rpm", "appimage", "msi" or "nsis" when the marker holds one of them, "app" otherwise.
std::string bundle_type();
// The same decision for a marker value (the text after "=").
std::string bundle_type_from_marker(std::string_view value);

}  // namespace tallyhop::services
