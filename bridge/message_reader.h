// Reads the text of an "ipc" script message: one JSON object whose members carry the call
// ("cmd", "callback", "error", "payload", "options" and the invoke key). One pass over the text
// checks it as the page-JSON reader would read it and finds the members; the payload stays the
// checked text it came as, decoded only when a command reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "ipc/bridge_call.h"

namespace tallyhop::bridge {

// Where the answer to a message goes, and the key it carries.
struct MessageEnvelope {
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string invoke_key;
};

struct MessageReading {
    // The call, without its origin; or the reason the message is refused, worded as the
    // page-JSON reader words it for text it cannot read, else naming the member at fault.
    Result<ipc::BridgeCall> call;
    // The message's callback ids and key, when the text is a JSON object (of any size or depth)
    // whose "callback" and "error" are unsigned 32-bit integers and whose key member is a text:
    // where a refused message's error goes.
    std::optional<MessageEnvelope> envelope;
};

MessageReading read_message(std::string_view text);

// The call alone.
Result<ipc::BridgeCall> parse_message(std::string_view text);
// The envelope alone.
std::optional<MessageEnvelope> read_envelope(std::string_view text);

}  // namespace tallyhop::bridge
