/*
 * Collects a stream into one string, in chunks of at most 64 KiB, until a read gives 0 or the body
 * passes the limit.
 */
#include "platform/macos/body_stream.h"

#include <algorithm>

namespace tallyhop::platform::macos {

Result<std::string> read_body_stream(const StreamRead& read, std::size_t limit) {
    constexpr std::size_t chunk = 64 * 1024;
    std::string body;
    while (body.size() <= limit) {
        // With a limit of 10 the first read may take 11 bytes; if it gives 4, the next may take 7.
        const std::size_t wanted = std::min(chunk, limit + 1 - body.size());
        const std::size_t filled = body.size();
        body.resize(filled + wanted);
        const long got = read(body.data() + filled, wanted);
        if (got < 0) {
            return make_error("the request body could not be read");
        }
        body.resize(filled + std::min(static_cast<std::size_t>(got), wanted));
        if (got == 0) {
            break;
        }
    }
    return body;
}

}  // namespace tallyhop::platform::macos
