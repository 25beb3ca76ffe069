// The test build's settings on macOS: the same three environment variables as on Linux, and
// what WebKit's Cocoa API needs of them: the proxy as a host and port for a Network framework
// endpoint, the certificate as DER bytes for the Security framework. The shipped build reads no
// variable: there test_proxy() and test_certificate() report "not set".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::platform::macos {

// The hosts a test certificate is trusted for, as on Linux.
inline constexpr std::array<std::string_view, 6> test_certificate_hosts = {
    "tallyhop.app",  "www.tallyhop.app",  "sub.tallyhop.app",
    "other.example", "www.other.example", "localhost",
};

// TALLYHOP_TEST_PROXY and TALLYHOP_TEST_CERT.
std::optional<std::string> test_proxy();
std::optional<std::string> test_certificate();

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
