// The "ipc" script message handler: a JSON text in; zero or one script evaluated in the page (the
// call's answer, or a console error when the text cannot be read).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/key_check.h"
#include "bridge/request_transport.h"
#include "ipc/bridge_call.h"

namespace tallyhop::bridge {

// Reads the message text into a call without its origin. The error is the reader's message.
Result<ipc::BridgeCall> parse_message(std::string_view text);

// The call of a message of the usual shape, read without building a JSON value, its payload kept
// as checked text; nothing when the message is of another shape (or not one at all). Where it
// gives a call, it is the call parse_message's full reader gives, but for the payload's form.
std::optional<ipc::BridgeCall> read_usual_message(std::string_view text);
// parse_message through the full reader alone.
Result<ipc::BridgeCall> read_whole_message(std::string_view text);

// Where the answer to a message goes, and the key it carries.
struct MessageEnvelope {
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string invoke_key;
};

// The callback ids and key of a message that is a JSON object whose "callback" and "error" are
// unsigned 32-bit integers and whose key member is a text, however large or deep the rest is;
// nothing otherwise.
std::optional<MessageEnvelope> read_envelope(std::string_view text);

// The script that runs the page callback for a call's result.
std::string answer_script(std::uint32_t callback, std::uint32_t error,
                          const ipc::CallResult& result);

class MessageTransport {
public:
    explicit MessageTransport(KeyCheck key_check);

    // `frame_url` is the URL of the frame that posted the message, as the web view reports it.
    // Answers and read errors go to the page through the caller's evaluator.
    void handle(const platform::PageCaller& caller, std::string_view frame_url,
                std::string_view text) const;

private:
    KeyCheck m_key_check;
};

}  // namespace tallyhop::bridge
