#include "platform/body_stream.h"

#include <algorithm>

namespace tallyhop::platform {

// The body is read straight into the string, which doubles whenever the reads have filled it: a
// large body takes few reallocations, every byte is cleared once, and the body is never held twice.
Result<std::string> read_body_stream(const StreamRead& read, std::size_t limit) {
    // Most bodies are a few bytes of JSON: a small first size clears little for them.
    constexpr std::size_t first_size = 4 * 1024;
    std::string body;
    std::size_t filled = 0;
    while (filled <= limit) {
        if (filled == body.size()) {
            body.resize(std::min(std::max(first_size, 2 * filled), limit + 1));
        }
        const std::size_t room = body.size() - filled;
        const long got = read(body.data() + filled, room);
        if (got < 0) {
            return make_error("the request body could not be read");
        }
        if (got == 0) {
            break;
        }
        filled += std::min(static_cast<std::size_t>(got), room);
    }
    body.resize(filled);
    return body;
}

}  // namespace tallyhop::platform
