// The texts a denied URL entry is matched against. Allowed entries match the URL text exactly as
// the page sent it; a denied entry must also stop the same address written another way.
#pragma once

#include <string>
#include <vector>

namespace tallyhop::services::opener {

// The text as sent and, when it parses as a URL, its serialization, and that serialization
// without user name and password. So the case of the scheme or host, a percent-encoded or
// international host, a default port, "." segments or credentials in front of the host cannot
// pass a denied entry that names the address.
std::vector<std::string> denied_url_forms(const std::string& url);

}  // namespace tallyhop::services::opener
