#include "platform/macos/script_message.h"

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
    // The shell's isolated script posts exactly [address, text].
    const auto* parts = std::get_if<std::vector<std::optional<std::string>>>(&body);
    if (parts == nullptr || parts->size() != 2 || !(*parts)[0] || !(*parts)[1]) {
        return std::nullopt;
    }
    return *(*parts)[1];
}

}  // namespace tallyhop::platform::macos
