#include "base/entropy.h"

// getentropy: <sys/random.h> declares it on macOS and on glibc alike (glibc's <unistd.h> only
// outside strict POSIX).
#include <sys/random.h>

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
