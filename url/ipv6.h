// IPv6 addresses in URL hosts: parsing with "::" compression and embedded IPv4, and the
// canonical serialization (lower-case hex, longest zero run compressed).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// The IPv6 parser (input without brackets); nullopt is failure.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
// Without brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace tallyhop::url
