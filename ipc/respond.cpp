/*
 * Turns a command's outcome into a CallResult and hands it to the invocation. Success values are
 * serialized to text first, by a short path for plain strings and by nlohmann's serializer for the
 * rest; error messages are passed on unserialized.
 */
#include "ipc/respond.h"

namespace tallyhop::ipc {

namespace {

// A string of printable ASCII other than quote and backslash serializes as itself in quotes: the
// common error message, written without the general serializer.
bool is_plain_text(const std::string& text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string json_text(const nlohmann::json& value) {
    // get_ptr gives null for a value that is not a string, so numbers, arrays and objects go
    // straight to dump.
    if (const auto* text = value.get_ptr<const std::string*>(); text && is_plain_text(*text)) {
        std::string quoted;
        quoted.reserve(text->size() + 2);
        quoted += '"';
        quoted += *text;
        quoted += '"';
        return quoted;
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_reader_message(const nlohmann::json::exception& error) {
    std::string_view text = error.what();
    if (text.starts_with("[json.exception.")) {
        // The tag ends at the first "] ": "[json.exception.parse_error.101] parse error" becomes
        // "parse error". A text without that ending stays whole.
        auto close = text.find("] ");
        if (close != std::string_view::npos) {
            text.remove_prefix(close + 2);
        }
    }
    return std::string(text);
}

void respond_json(const Invocation& invocation, const nlohmann::json& value) {
    invocation.respond(CallResult::json(json_text(value)));
}

void respond_error(const Invocation& invocation, std::string message) {
    invocation.respond(CallResult::error_message(std::move(message)));
}

}  // namespace tallyhop::ipc
