// URL hosts: the host parser and serializer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "url/ipv4.h"
#include "url/ipv6.h"

namespace tallyhop::url {

// A domain (ASCII, lower-cased), an opaque host (percent-encoded), or the empty host.
struct Domain {
    std::string name;
};
struct OpaqueHost {
    std::string text;
};
struct EmptyHost {};

using Host = std::variant<Domain, Ipv4Address, Ipv6Address, OpaqueHost, EmptyHost>;

// The host parser; is_opaque is true for URLs with a non-special scheme.
Result<Host> parse_host(std::string_view input, bool is_opaque);
// The opaque-host parser alone (also used for non-special hosts without brackets).
Result<Host> parse_opaque_host(std::string_view input);
std::string serialize_host(const Host& host);

namespace detail {
// Bit 1: forbidden host code point; bit 2: forbidden domain code point.
constexpr std::array<std::uint8_t, 256> forbidden_code_point_table() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) {
        table[c] = 3;
    }
    for (int byte = 0; byte <= 0x1F; ++byte) {
        table[byte] |= 2;
    }
    table['%'] |= 2;
    table[0x7F] |= 2;
    return table;
}
inline constexpr std::array<std::uint8_t, 256> forbidden_code_points = forbidden_code_point_table();
}  // namespace detail

inline bool is_forbidden_host_code_point(char c) {
    return (detail::forbidden_code_points[static_cast<unsigned char>(c)] & 1) != 0;
}
inline bool is_forbidden_domain_code_point(char c) {
    return (detail::forbidden_code_points[static_cast<unsigned char>(c)] & 2) != 0;
}

}  // namespace tallyhop::url
