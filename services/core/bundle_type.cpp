#include "services/core/bundle_type.h"

#include <array>
#include <cstddef>

namespace tallyhop::services {
namespace {

// The packaging step finds "__TALLYHOP_BUNDLE_TYPE__=" in the executable and writes the kind into
// the 16 bytes after it, NUL-padded. Read through volatile so the compiler cannot fold the
// unpatched value into the code.
[[gnu::used]] const volatile char bundle_type_marker[] =
    "__TALLYHOP_BUNDLE_TYPE__=\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";
constexpr std::size_t marker_prefix_length = 25;
constexpr std::size_t marker_value_length = 16;

}  // namespace

std::string bundle_type_from_marker(std::string_view value) {
    constexpr std::array<std::string_view, 5> kinds{"deb", "rpm", "appimage", "msi", "nsis"};
    for (auto kind : kinds) {
        if (value == kind) {
            return std::string(kind);
        }
    }
    return "app";
}

std::string bundle_type() {
    std::string value;
    for (std::size_t i = 0; i < marker_value_length; ++i) {
        char c = bundle_type_marker[marker_prefix_length + i];
        if (c == '\0') {
            break;
        }
        value += c;
    }
    return bundle_type_from_marker(value);
}

}  // namespace tallyhop::services
