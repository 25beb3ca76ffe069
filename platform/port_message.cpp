/*
 * Cuts a message at its first line feed into two views of the caller's buffer, which must outlive
 * them.
 */
#include "platform/port_message.h"

namespace tallyhop::platform {

std::optional<PortMessage> split_port_message(std::string_view message) {
    const std::size_t line_end = message.find('\n');
    if (line_end == std::string_view::npos || line_end == 0) {
        return std::nullopt;
    }
    return PortMessage{message.substr(0, line_end), message.substr(line_end + 1)};
}

}  // namespace tallyhop::platform
