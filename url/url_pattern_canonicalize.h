// Canonicalizing URL pattern components through the URL parser (the encoding callbacks).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::url {

Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
Result<std::string> canonicalize_hostname(std::string_view value);
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
// Passing the protocol drops that scheme's default port: "443" with "https" gives an empty string,
// but "443" alone stays "443".
Result<std::string> canonicalize_port(std::string_view port_value,
                                      std::optional<std::string_view> protocol_value = {});
// Resolves dot segments as for a hierarchical URL; a relative piece comes back without a leading
// slash.
Result<std::string> canonicalize_pathname(std::string_view value);
// For protocols that match no special scheme; the text is not split into segments.
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

}  // namespace tallyhop::url
