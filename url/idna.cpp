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

// The domain parser. Steps 1 and 2 (a strict run for its validation error only) are left out: the
// parser reports no validation errors.
Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
    std::string result;
    if (!be_strict && is_ascii_string(domain)) {
        // 5. If domain is an ASCII string, result is domain, lowercased. Web compatibility: the
        // label checks (even of a Punycode label) are not run on it.
        result.assign(domain);
        ascii_lowercase_in_place(result);
    } else {
        // 3, 6. Otherwise, result is UTS 46 ToASCII of domain (strict when beStrict); failure
        // passes up. NOTE: a strict result goes through steps 7 and 8 too, where step 3.2 returns
        // it at once.
        result = TRY(uts46_to_ascii(domain, options_for(be_strict)));
    }
    // 7. If result is the empty string, return failure.
    if (result.empty()) {
        return make_error("empty domain");
    }
    // 8. If result contains a forbidden domain code point, return failure.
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
