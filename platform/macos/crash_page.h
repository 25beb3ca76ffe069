// The shell's own page for a window whose web process ended twice in a short time
// (platform/crash_recovery.h), as on Linux: what happened in plain words and a Reload button.
// The button is a plain link to the address the page had, so the page needs no script and the
// reload is an ordinary navigation, put to the navigation policy like any other.
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::platform::macos {

// `host` names the site in the message; `address` is where Reload leads. Both are escaped.
std::string crash_page_html(std::string_view host, std::string_view address);

}  // namespace tallyhop::platform::macos
