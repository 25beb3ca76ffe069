// Runs arbitrary bytes through domain to ASCII, lenient and strict. Whatever comes out must be a
// non-empty ASCII domain that the processing leaves as it is, and Punycode must round-trip the
// code points of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "url/code_points.h"
#include "url/host.h"
#include "url/idna.h"
#include "url/punycode.h"
#include "url/url.h"
#include "url/uts46.h"

namespace {

void check_domain(const std::string& ascii, bool be_strict) {
    if (ascii.empty() || !tallyhop::url::is_ascii_string(ascii))
        std::abort();
    for (char c : ascii) {
        if (tallyhop::url::is_forbidden_domain_code_point(c))
            std::abort();
    }
    tallyhop::url::Uts46Options options;
    options.check_hyphens = options.use_std3_ascii_rules = options.verify_dns_length = be_strict;
    // A processed domain is in processed form: processing it again changes nothing.
    if (auto again = tallyhop::url::uts46_to_ascii(ascii, options); again && *again != ascii)
        std::abort();
    (void)tallyhop::url::domain_to_unicode(ascii);
}

void check_punycode_round_trip(const std::string& input) {
    std::u32string code_points = tallyhop::decode_utf8(input);
    auto encoded = tallyhop::url::punycode_encode(code_points);
    if (!encoded)
        return;
    auto decoded = tallyhop::url::punycode_decode(*encoded);
    if (!decoded || *decoded != code_points)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that reads past the end are caught under AddressSanitizer.
    std::string input(reinterpret_cast<const char*>(data), size);
    for (bool be_strict : {false, true}) {
        if (auto ascii = tallyhop::url::domain_to_ascii(input, be_strict))
            check_domain(*ascii, be_strict);
    }
    (void)tallyhop::url::domain_to_unicode(input);
    (void)tallyhop::url::punycode_decode(input);
    check_punycode_round_trip(input);
    return 0;
}
