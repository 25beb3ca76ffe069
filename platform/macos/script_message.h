// Which "ipc" script messages the shell takes, worked out without WebKit.
//
// macOS 11 and later: the handler lives in a private content world where only the shell's own
// script runs, in the main frame; it posts [its document's address, the text]. macOS 10.15 has
// no content worlds: the handler is in the page world, where every frame's scripts can reach it,
// and the page script posts the text itself. On both, the posting frame comes from the message's
// frame info, which WebKit fills in and the page cannot forge: a message from any frame but the
// main frame is dropped. The text must then carry the invoke key, which the core checks.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyhop::platform::macos {

enum class MessageWorld { page, isolated };

// A message body as WebKit hands it over: a string, an array (of strings or, for any element
// that is not one, nothing), or anything else.
struct OtherBody {};
using MessageBody = std::variant<OtherBody, std::string, std::vector<std::optional<std::string>>>;

// The message text the core gets, or nothing when the message is not the shell's.
std::optional<std::string> accepted_message_text(MessageWorld world, bool main_frame,
                                                 const MessageBody& body);

}  // namespace tallyhop::platform::macos
