/*
 * Serializes JSON values and sends them, or error messages, through an invocation's responder.
 */
#include "bridge/respond.h"

namespace tallyhop::bridge {

std::string json_text(const nlohmann::json& value) {
    // Compact output; bytes that are not valid UTF-8 become U+FFFD, where the default handler
    // would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_reader_message(const nlohmann::json::exception& error) {
    std::string_view text = error.what();
    // Cuts the library's tag: "[json.exception.parse_error.101] parse error" becomes "parse
    // error".
    if (text.starts_with("[json.exception.")) {
        auto close = text.find("] ");
        if (close != std::string_view::npos) {
            text.remove_prefix(close + 2);
        }
    }
    return std::string(text);
}

void respond_json(const services::Invocation& invocation, const nlohmann::json& value) {
    invocation.respond(CallResult::json(json_text(value)));
}

void respond_error(const services::Invocation& invocation, std::string message) {
    invocation.respond(CallResult::error_message(std::move(message)));
}

}  // namespace tallyhop::bridge
