/*
 * Decides whether a posted message reaches the core and extracts its text. The frame is checked
 * first, for both worlds; after that the world chooses the expected body format, and any body that
 * is not a string is dropped.
 */
#include "platform/macos/script_message.h"

#include "platform/port_message.h"

namespace tallyhop::platform::macos {

std::optional<std::string> accepted_message_text(MessageWorld world, bool main_frame,
                                                 const MessageBody& body) {
    if (!main_frame) {
        return std::nullopt;
    }
    if (world == MessageWorld::page) {
        if (const auto* text = std::get_if<std::string>(&body)) {
            return *text;
        }
        return std::nullopt;
    }
    // The shell's isolated script posts its document's address, a line feed, then the text.
    const auto* posted = std::get_if<std::string>(&body);
    if (posted == nullptr) {
        return std::nullopt;
    }
    // A string that does not split into address and text is dropped, just like a body of the wrong
    // type.
    auto message = split_port_message(*posted);
    if (!message) {
        return std::nullopt;
    }
    return std::string(message->text);
}

}  // namespace tallyhop::platform::macos
