// The bound on a web process's memory: a page that allocates without end has its web process
// ended there (the window then shows its own page, as for any web process that dies) before it
// takes the machine's memory from the desktop and the other programs.
#pragma once

#include <cstdint>

namespace tallyhop::platform {

struct WebProcessMemoryBound {
    std::uint64_t limit_mib = 0;  // the web process is ended when its footprint passes this
    // How often the web process measures itself. Between two measurements a page allocating
    // 64 MiB a second goes past the bound by at most that much.
    double poll_interval_seconds = 1.0;
};

// Half the machine's memory, at most 2 GiB: more than the site's pages use by far, and little
// enough to leave the rest of the desktop room on a small machine.
WebProcessMemoryBound web_process_memory_bound(std::uint64_t total_memory_mib);

}  // namespace tallyhop::platform
