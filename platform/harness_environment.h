// The test build's environment settings, read the same way by every backend. The shipped build
// reads none: there every function here reports "not set".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhop::platform {

// The host names a test certificate is trusted for: the site's two hosts and the others the
// end-to-end tests reach. The test site's certificate names the same hosts.
inline constexpr std::array<std::string_view, 6> test_certificate_hosts = {
    "tallyhop.app",  "www.tallyhop.app",  "sub.tallyhop.app",
    "other.example", "www.other.example", "localhost",
};

// TALLYHOP_TEST_PROXY: an http proxy URL for all web traffic.
std::optional<std::string> test_proxy();
// TALLYHOP_TEST_CERT: a PEM server certificate file to trust for test_certificate_hosts.
std::optional<std::string> test_certificate();
// TALLYHOP_TEST_WEB_MEMORY_MIB: the web process's memory bound in MiB, in place of the machine's
// own (so that a test reaches it in seconds).
std::optional<std::string> test_web_memory_limit();

// What the end-to-end tests cannot see on the screen (a find bar's count, the spell checker's
// languages): with TALLYHOP_TEST_TRACE set, the test build writes it to standard error as
// "tallyhop-test: " + line. The shipped build writes nothing.
void test_trace(std::string_view line);

}  // namespace tallyhop::platform
