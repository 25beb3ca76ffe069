#include "base/entropy.h"

#include <unistd.h>
#if defined(__APPLE__)
#include <sys/random.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tallyhop {

Result<void> fill_entropy(std::span<std::uint8_t> out) {
    constexpr std::size_t k_max_request = 256;
    while (!out.empty()) {
        const std::size_t n = std::min(out.size(), k_max_request);
        if (getentropy(out.data(), n) != 0) {
            return make_error(std::strerror(errno));
        }
        out = out.subspan(n);
    }
    return {};
}

}  // namespace tallyhop
