// The product site's own addresses as the desktop integration needs them: the origins that may
// show desktop notifications, and whether an address from the web view's history is on the site
// (going back or forward never leaves it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/allowed_hosts.h"
#include "url/url.h"

namespace tallyhop::app {

// The site's scheme with each allowed host (and the site's port, when it has one):
// "https://tallyhop.app", "https://www.tallyhop.app".
std::vector<std::string> site_origins(const url::Url& site, const config::AllowedHosts& hosts);

// Whether `url_text` parses to an http(s) address on one of the allowed hosts.
bool is_site_address(const config::AllowedHosts& hosts, std::string_view url_text);

}  // namespace tallyhop::app
