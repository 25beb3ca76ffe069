// The "ipc" script message handler: a JSON text in; zero or one script evaluated in the page (the
// call's answer, or a console error when the text cannot be read).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/key_check.h"
#include "bridge/message_reader.h"
#include "ipc/bridge_call.h"
#include "platform/platform.h"

namespace tallyhop::bridge {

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
