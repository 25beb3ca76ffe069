#include "url/host.h"

#include "url/code_points.h"
#include "url/percent_encoding.h"
#include "url/url.h"

namespace tallyhop::url {
namespace {

Error host_failure() {
    return make_error("invalid host");
}

}  // namespace

Result<Host> parse_opaque_host(std::string_view input) {
    // 1. If input contains a forbidden host code point, return failure.
    for (char c : input) {
        if (is_forbidden_host_code_point(c)) {
            return host_failure();
        }
    }
    // 4. Return input UTF-8 percent-encoded with the C0 control percent-encode set.
    return Host{OpaqueHost{utf8_percent_encode(input, PercentEncodeSet::C0Control)}};
}

Result<Host> parse_host(std::string_view input, bool is_opaque) {
    // 1. If input starts with "[":
    if (!input.empty() && input.front() == '[') {
        // 1.1. If input does not end with "]", return failure.
        if (input.back() != ']' || input.size() < 2) {
            return host_failure();
        }
        // 1.2. Return input without its brackets, IPv6 parsed.
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) {
            return host_failure();
        }
        return Host{*address};
    }
    // 2. If isOpaque is true, return input opaque-host parsed.
    if (is_opaque) {
        return parse_opaque_host(input);
    }
    // 5. Let domain be input percent-decoded.
    std::string domain = percent_decode(input);
    // 6, 7. Let asciiDomain be domain to ASCII of domain, not strict; failure passes up.
    std::string ascii_domain = TRY(domain_to_ascii(domain));
    // 8. If asciiDomain ends in a number, return asciiDomain IPv4 parsed.
    if (ends_in_a_number(ascii_domain)) {
        auto address = parse_ipv4(ascii_domain);
        if (!address) {
            return host_failure();
        }
        return Host{*address};
    }
    // 9. Return asciiDomain.
    return Host{Domain{std::move(ascii_domain)}};
}

// The host serializer: 1. an IPv4 address serialized; 2. an IPv6 address serialized in brackets;
// 3. a domain, opaque host or empty host as it is.
std::string serialize_host(const Host& host) {
    struct Serializer {
        std::string operator()(const Domain& domain) const { return domain.name; }
        std::string operator()(Ipv4Address address) const { return serialize_ipv4(address); }
        std::string operator()(const Ipv6Address& address) const {
            return "[" + serialize_ipv6(address) + "]";
        }
        std::string operator()(const OpaqueHost& opaque) const { return opaque.text; }
        std::string operator()(EmptyHost) const { return {}; }
    };
    return std::visit(Serializer{}, host);
}

}  // namespace tallyhop::url
