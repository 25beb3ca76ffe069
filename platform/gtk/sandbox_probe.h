// Whether WebKit's sandbox can start here: the programs it runs are installed and bubblewrap can
// make the namespaces WebKit asks of it. WebKit itself aborts the shell when it cannot run
// bubblewrap, and takes a bubblewrap that fails for a web process that crashed, so the shell asks
// first.
#pragma once

#include <optional>
#include <string>

namespace tallyhop::platform::gtk {

// Why the sandbox cannot start, or nothing when it can. Takes a few milliseconds.
std::optional<std::string> sandbox_start_failure();

}  // namespace tallyhop::platform::gtk
