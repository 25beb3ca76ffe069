#include "platform/web_process_memory.h"

#include <algorithm>

namespace tallyhop::platform {
namespace {

constexpr std::uint64_t largest_limit_mib = 2048;
// Below this even the shell's own pages would not run.
constexpr std::uint64_t smallest_limit_mib = 256;

}  // namespace

WebProcessMemoryBound web_process_memory_bound(std::uint64_t total_memory_mib) {
    WebProcessMemoryBound bound;
    bound.limit_mib = std::clamp(total_memory_mib / 2, smallest_limit_mib, largest_limit_mib);
    return bound;
}

}  // namespace tallyhop::platform
