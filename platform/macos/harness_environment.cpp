/*
 * Parses two test settings into the forms the Cocoa side takes: a proxy address into host and
 * port, and PEM text into DER bytes. Both parsers are strict and return an error for malformed
 * input instead of a partial result. der_from_pem only finds the block's markers; decode_base64
 * checks and decodes what lies between them.
 */
#include "platform/macos/harness_environment.h"

#include <algorithm>
#include <cctype>

namespace tallyhop::platform::macos {
namespace {

bool is_host_character(char c) {
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 0x7F can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Gathers six bits per symbol and emits a byte whenever eight are waiting. "TWFu" has the values
// 19, 22, 5 and 46: the second symbol completes 'M' with 4 bits left over, the third 'a' with 2
// left, the fourth 'n' with none.
Result<std::string> decode_base64(std::string_view text) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        const int value = base64_value(c);
        // Once a '=' has been seen, only more '=' or whitespace may follow.
        if (value < 0 || padding > 0) {
            return make_error("the certificate's base64 text is not valid");
        }
        ++symbols;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Padding counts as symbols, so "QQ==" passes and gives the single byte 'A', while "QQ" is
    // refused. The padding limit refuses "Q===", whose count is a multiple of four.
    if (symbols % 4 != 0 || padding > 2) {
        return make_error("the certificate's base64 text is not valid");
    }
    return out;
}

}  // namespace

Result<ProxyEndpoint> parse_proxy_address(std::string_view address) {
    constexpr std::string_view scheme = "http://";
    if (address.substr(0, scheme.size()) != scheme) {
        return make_error("the test proxy must be an http:// address: " + std::string(address));
    }
    std::string_view rest = address.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    ProxyEndpoint endpoint;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            return make_error("the test proxy needs a host and a port: " + std::string(address));
        }
        // For "[::1]:8080" the bracket closes at index 4, so the host is the three characters
        // "::1" and the port starts at index 6.
        endpoint.host = std::string(rest.substr(1, close - 1));
        port = rest.substr(close + 2);
        if (endpoint.host.empty() ||
            endpoint.host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) {
            return make_error("the test proxy's host is not valid: " + std::string(address));
        }
    } else {
        // Splits at the last colon. An IPv6 address without brackets, such as "::1:80", leaves
        // colons in the host and fails the character check below.
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) {
            return make_error("the test proxy needs a host and a port: " + std::string(address));
        }
        endpoint.host = std::string(rest.substr(0, colon));
        port = rest.substr(colon + 1);
        if (endpoint.host.empty() ||
            !std::all_of(endpoint.host.begin(), endpoint.host.end(), is_host_character)) {
            return make_error("the test proxy's host is not valid: " + std::string(address));
        }
    }
    unsigned long number = 0;
    // The order matters: the length and digit checks come before stoul, so it can neither throw
    // nor overflow. At most 99999 reaches the range check.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos ||
        (number = std::stoul(std::string(port))) == 0 || number > 65535) {
        return make_error("the test proxy's port is not valid: " + std::string(address));
    }
    endpoint.port = std::string(port);
    return endpoint;
}

Result<std::string> der_from_pem(std::string_view pem) {
    constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----";
    constexpr std::string_view end = "-----END CERTIFICATE-----";
    const auto start = pem.find(begin);
    if (start == std::string_view::npos) {
        return make_error("no certificate in the PEM text");
    }
    // The end marker is searched for only after the begin marker, so a stray end line earlier in
    // the text is not matched.
    const auto body = start + begin.size();
    const auto stop = pem.find(end, body);
    if (stop == std::string_view::npos) {
        return make_error("the certificate in the PEM text has no end line");
    }
    auto der = decode_base64(pem.substr(body, stop - body));
    if (der && der->empty()) {
        return make_error("the certificate in the PEM text is empty");
    }
    return der;
}

}  // namespace tallyhop::platform::macos
