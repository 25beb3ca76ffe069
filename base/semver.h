// Semantic Versioning 2.0.0 versions: parsing, text form and precedence.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tallyhop {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // dot-separated identifiers after "-"
    std::vector<std::string> build;        // dot-separated identifiers after "+"

    // Strict parse: no leading "v", no surrounding space, no leading zeros in numeric parts.
    static Result<SemVer> parse(std::string_view text);

    // "1.2.3", then "-" and the pre-release part, then "+" and the build part when present.
    std::string to_string() const;
};

// Precedence: numbers first, then a version with a pre-release ranks below the same version
// without one, then pre-release identifiers field by field. Build metadata is ignored, so
// versions that differ only in their build part are equivalent.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);

inline bool operator==(const SemVer& a, const SemVer& b) {
    return compare_precedence(a, b) == std::strong_ordering::equal;
}
inline std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
    return compare_precedence(a, b);
}

}  // namespace tallyhop
