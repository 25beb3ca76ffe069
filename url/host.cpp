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
    for (char c : input) {
        if (is_forbidden_host_code_point(c)) {
            return host_failure();
        }
    }
    return Host{OpaqueHost{utf8_percent_encode(input, PercentEncodeSet::C0Control)}};
}

Result<Host> parse_host(std::string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2) {
            return host_failure();
        }
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) {
            return host_failure();
        }
        return Host{*address};
    }
    if (is_opaque) {
        return parse_opaque_host(input);
    }
    std::string domain = percent_decode(input);
    std::string ascii_domain = TRY(domain_to_ascii(domain));
    if (ends_in_a_number(ascii_domain)) {
        auto address = parse_ipv4(ascii_domain);
        if (!address) {
            return host_failure();
        }
        return Host{*address};
    }
    return Host{Domain{std::move(ascii_domain)}};
}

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
