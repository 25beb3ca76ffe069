// The URLs pages use most, parsed straight into their serialization: visible ASCII and
// well-formed UTF-8; an http, https, ws, wss or ftp URL with a domain (non-ASCII ones through
// domain to ASCII), an IPv4 address in any form or a bracketed IPv6 address; a non-special URL
// with an opaque path or host; or a reference relative to such a special URL. Anything else
// (file URLs, characters the full parser repairs or rejects, percent-encoded hosts) is left to
// the full parser, which also decides every failure.
#pragma once

#include <optional>
#include <string_view>

#include "url/url.h"

namespace tallyhop::url {

// The parsed URL, equal to what the full parser gives, or nullopt when the input is not one of
// these common shapes.
std::optional<Url> parse_common_url(std::string_view input, const Url* base);

}  // namespace tallyhop::url
