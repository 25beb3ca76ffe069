// Text made safe for HTML (and the markup of desktop notifications) as element content and as a
// quoted attribute value: the shell's own pages and notices show text a page chose.
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::platform {

// & < > " and ' as character references (' as &#39;: &apos; is not HTML 4, which some
// notification servers read).
std::string escape_markup(std::string_view text);

}  // namespace tallyhop::platform
