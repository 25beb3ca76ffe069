// The texts a denied URL entry is matched against. Allowed entries match the URL text exactly as
// the page sent it; a denied entry must also stop the same address written another way.
#pragma once

#include <string>
#include <vector>

namespace tallyhop::services::opener {

// The text as sent and, when it parses as a URL, its serialization and every form that names the
// same address: without user name and password, without the host's trailing root dots, an
// IPv4-mapped IPv6 host as the IPv4 address, without an empty fragment, and with percent-encoded
// unreserved characters (letters, digits, "-", ".", "_", "~") decoded; each alone and together.
// So the case of the scheme or host, a percent-encoded or international host, a default port,
// "." segments, credentials in front of the host or any of those spellings cannot pass a denied
// entry that names the address.
std::vector<std::string> denied_url_forms(const std::string& url);

}  // namespace tallyhop::services::opener
