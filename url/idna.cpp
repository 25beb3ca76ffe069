// Domain to ASCII and to Unicode for URL hosts, on the generated Unicode tables (uts46.h).
#include "url/idna.h"

#include "url/uts46.h"

#include "url/code_points.h"
#include "url/host.h"
#include "url/url.h"

namespace tallyhop::url {
namespace {

Uts46Options options_for(bool be_strict) {
    return Uts46Options{
        .check_hyphens = be_strict,
        .use_std3_ascii_rules = be_strict,
        .verify_dns_length = be_strict,
    };
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
    std::string result;
    // Web compatibility: an ASCII domain is only lower-cased, whatever the label checks (even
    // of a Punycode label) would say.
    if (!be_strict && is_ascii_string(domain)) {
        result.assign(domain);
        ascii_lowercase_in_place(result);
    } else {
        result = TRY(uts46_to_ascii(domain, options_for(be_strict)));
    }
    if (result.empty()) {
        return make_error("empty domain");
    }
    for (char c : result) {
        if (is_forbidden_domain_code_point(c)) {
            return make_error("forbidden code point in domain");
        }
    }
    return result;
}

std::string domain_to_unicode(std::string_view domain) {
    Uts46Unicode result = uts46_to_unicode(domain, options_for(false));
    // A domain with errors stays as it is, so that parsing and display round-trip.
    return result.has_errors ? std::string(domain) : std::move(result.domain);
}

}  // namespace tallyhop::url
