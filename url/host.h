// URL hosts: the host parser and serializer.
#pragma once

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

bool is_forbidden_host_code_point(char c);
bool is_forbidden_domain_code_point(char c);

}  // namespace tallyhop::url
