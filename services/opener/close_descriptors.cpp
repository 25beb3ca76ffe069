#include "services/opener/close_descriptors.h"

#include <unistd.h>

namespace tallyhop::services::opener {

void close_descriptors_from(int first, int limit) {
#if !defined(__APPLE__)
    // One call however high the limit (a desktop may raise it to a million); kernels before 5.9
    // answer ENOSYS and take the loop.
    if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) {
        return;
    }
#endif
    for (int fd = first; fd < limit; ++fd) {
        ::close(fd);
    }
}

}  // namespace tallyhop::services::opener
