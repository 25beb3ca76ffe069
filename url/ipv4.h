// IPv4 addresses in URL hosts, including the decimal, octal and hexadecimal number forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::url {

using Ipv4Address = std::uint32_t;

// Whether a domain's last label is a number, so that the host must be an IPv4 address.
bool ends_in_a_number(std::string_view input);
// The IPv4 parser; nullopt is failure.
std::optional<Ipv4Address> parse_ipv4(std::string_view input);
std::string serialize_ipv4(Ipv4Address address);

}  // namespace tallyhop::url
