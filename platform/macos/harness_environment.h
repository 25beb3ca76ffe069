// What WebKit's Cocoa API needs of the test build's settings (platform/harness_environment.h): the
// proxy as a host and port for a Network framework endpoint, the certificate as DER bytes for the
// Security framework.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/harness_environment.h"

namespace tallyhop::platform::macos {

struct ProxyEndpoint {
    std::string host;
    std::string port;

    friend bool operator==(const ProxyEndpoint&, const ProxyEndpoint&) = default;
};

// "http://HOST:PORT" with an optional "/" after it; the port is required (1..65535). HOST may be
// a name, an IPv4 address or a bracketed IPv6 address (given back without brackets).
Result<ProxyEndpoint> parse_proxy_address(std::string_view address);

// The DER bytes of the first CERTIFICATE block of a PEM text.
Result<std::string> der_from_pem(std::string_view pem);

}  // namespace tallyhop::platform::macos
