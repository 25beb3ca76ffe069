// The message the shell's isolated script hands to the "ipc" message handler: the posting
// document's address, a line feed, then the page's text as it was posted. One string, because
// the web view passes a string across far more cheaply than an array. A serialised address
// never holds a line feed, so the first one ends it; the text may hold any.
#pragma once

#include <optional>
#include <string_view>

namespace tallyhop::platform {

struct PortMessage {
    std::string_view frame_url;
    std::string_view text;
};

// The address and the text, or nothing when `message` has no line feed or no address.
std::optional<PortMessage> split_port_message(std::string_view message);

}  // namespace tallyhop::platform
