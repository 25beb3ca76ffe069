// Domain names in URL hosts: the Unicode form for display. (The ASCII form, domain_to_ascii, is
// declared with the parser in url.h.)
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::url {

// A parsed domain for display: its Punycode labels decoded. A domain that fails the label
// checks comes back unchanged.
std::string domain_to_unicode(std::string_view domain);

}  // namespace tallyhop::url
