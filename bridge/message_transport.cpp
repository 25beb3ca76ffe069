// The "ipc" script message handler: the message read, the call handed on, its answer as a script.
#include "bridge/message_transport.h"

#include "bridge/callback_script.h"
#include "ipc/respond.h"
#include "url/url.h"

namespace tallyhop::bridge {

std::string answer_script(std::uint32_t callback, std::uint32_t error,
                          const ipc::CallResult& result) {
    switch (result.kind()) {
        case ipc::CallResult::Kind::success_json:
            return CallbackScript::build(callback, result.json_text());
        case ipc::CallResult::Kind::success_bytes: {
            std::string array = "[";
            for (std::size_t i = 0; i < result.byte_body().size(); ++i) {
                if (i > 0) {
                    array += ',';
                }
                array += std::to_string(result.byte_body()[i]);
            }
            array += "]";
            return CallbackScript::build(callback, array);
        }
        case ipc::CallResult::Kind::error:
            break;
    }
    return CallbackScript::build(error, ipc::json_text(result.error_value()));
}

MessageTransport::MessageTransport(KeyCheck key_check) : m_key_check(std::move(key_check)) {}

void MessageTransport::handle(const platform::PageCaller& caller, std::string_view frame_url,
                              std::string_view text) const {
    if (caller.webview_gone()) {
        return;
    }
    auto reading = read_message(text);
    auto& call = reading.call;
    if (!call) {
        // The reason goes to the console; and to the call's error callback too, when the
        // message names its callbacks and carries the right key, so that its promise settles.
        std::string script = "console.error(" + ipc::json_text(call.error().message) + ")";
        if (const auto& envelope = reading.envelope;
            envelope && m_key_check.accepts(envelope->invoke_key)) {
            script += ";" + answer_script(envelope->callback, envelope->error,
                                          ipc::CallResult::error_message(call.error().message));
        }
        caller.evaluate(std::move(script));
        return;
    }
    auto origin = url::parse(frame_url);
    if (!origin) {
        return;
    }
    call->origin = std::move(*origin);
    std::uint32_t callback = call->callback;
    std::uint32_t error = call->error;
    m_key_check(
        std::move(*call), caller,
        ipc::Responder([callback, error, evaluate = caller.evaluate](ipc::CallResult result) {
            evaluate(answer_script(callback, error, result));
        }));
}

}  // namespace tallyhop::bridge
