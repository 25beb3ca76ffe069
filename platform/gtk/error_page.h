// The shell's own page for a window whose page cannot be shown: the product's name and icon, what
// happened in plain words, and one button that loads the address again (none when trying again
// cannot help).
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::platform::gtk {

enum class ErrorPageKind {
    unreachable,          // the site could not be loaded (no network, no answer, refused)
    crashed,              // the page's web process ended twice in a short time
    unresponsive,         // the page's web process stopped responding and was ended
    sandbox_unavailable,  // the sandbox for the site's pages cannot start: no page is shown
};

// The address the page's button navigates to; the window answers it with a new attempt at the
// address that failed, and never lets it load.
inline constexpr const char* error_page_retry_address = "about:tallyhop-retry";

// The page's HTML in the user's language. `host` names the site in the message, `detail` is the
// reason, already in the user's language; both are escaped. The icon comes from the window's
// default icon.
std::string render_error_page(ErrorPageKind kind, std::string_view host, std::string_view detail);

}  // namespace tallyhop::platform::gtk
