// Unicode IDNA compatibility processing of domain names: mapping, NFC, Punycode, and the label
// checks, always nontransitional with the joiner and direction rules on.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::url {

struct Uts46Options {
    bool check_hyphens = false;         // no "--" in the third and fourth place, no edge hyphen
    bool use_std3_ascii_rules = false;  // ASCII limited to letters, digits and hyphen
    bool verify_dns_length = false;     // labels of 1 to 63, a domain of 1 to 253 characters
};

// The ASCII form of a UTF-8 domain name; fails on any error the processing finds.
Result<std::string> uts46_to_ascii(std::string_view domain, const Uts46Options& options);

struct Uts46Unicode {
    std::string domain;  // UTF-8; a label that does not decode stays as it was
    bool has_errors = false;
};

// The Unicode form of a UTF-8 domain name; errors are reported, not fatal.
Uts46Unicode uts46_to_unicode(std::string_view domain, const Uts46Options& options);

}  // namespace tallyhop::url
