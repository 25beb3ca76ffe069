#include "bridge/message_transport.h"

#include "bridge/callback_script.h"
#include "bridge/header_text.h"
#include "bridge/protocol_names.h"
#include "bridge/respond.h"
#include "url/url.h"

namespace tallyhop::bridge {

namespace {

using nlohmann::json;

Result<const json*> member(const json& object, std::string_view name) {
    auto found = object.find(name);
    if (found == object.end()) {
        return make_error("missing field `" + std::string(name) + "`");
    }
    return &*found;
}

Result<std::string> text_member(const json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) {
        return value.error();
    }
    if (!(*value)->is_string()) {
        return make_error("invalid type for field `" + std::string(name) + "`: expected a string");
    }
    return (*value)->get<std::string>();
}

Result<std::uint32_t> id_member(const json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) {
        return value.error();
    }
    if (!(*value)->is_number_unsigned() || (*value)->get<std::uint64_t>() > 0xFFFFFFFFu) {
        return make_error("invalid type for field `" + std::string(name) +
                          "`: expected an unsigned 32-bit integer");
    }
    return static_cast<std::uint32_t>((*value)->get<std::uint64_t>());
}

Result<void> read_options(const json& message, BridgeCall& call) {
    auto options = message.find("options");
    if (options == message.end() || options->is_null()) {
        return {};
    }
    if (!options->is_object()) {
        return make_error("invalid type for field `options`: expected an object");
    }
    if (auto blocked = options->find("customProtocolIpcBlocked");
        blocked != options->end() && !blocked->is_null() && !blocked->is_boolean()) {
        return make_error("invalid type for field `customProtocolIpcBlocked`: expected a boolean");
    }
    auto headers = options->find("headers");
    if (headers == options->end() || headers->is_null()) {
        return {};
    }
    if (!headers->is_object()) {
        return make_error("invalid type for field `headers`: expected an object");
    }
    for (const auto& [name, value] : headers->items()) {
        if (!value.is_string()) {
            return make_error("invalid type for header `" + name + "`: expected a string");
        }
        call.headers.insert_or_assign(ascii_lower(name), value.get<std::string>());
    }
    return {};
}

}  // namespace

Result<BridgeCall> parse_message(std::string_view text) {
    json message;
    try {
        message = json::parse(text);
    } catch (const json::exception& e) {
        return make_error(json_reader_message(e));
    }
    if (!message.is_object()) {
        return make_error("invalid type: expected a message object");
    }
    BridgeCall call;
    auto command = text_member(message, "cmd");
    if (!command) {
        return command.error();
    }
    call.command = std::move(*command);
    auto callback = id_member(message, "callback");
    if (!callback) {
        return callback.error();
    }
    call.callback = *callback;
    auto error = id_member(message, "error");
    if (!error) {
        return error.error();
    }
    call.error = *error;
    auto payload = member(message, "payload");
    if (!payload) {
        return payload.error();
    }
    call.body = **payload;
    if (auto options = read_options(message, call); !options) {
        return options.error();
    }
    auto key = text_member(message, names::invoke_key_field);
    if (!key) {
        return key.error();
    }
    call.invoke_key = std::move(*key);
    return call;
}

std::string answer_script(std::uint32_t callback, std::uint32_t error, const CallResult& result) {
    switch (result.kind()) {
        case CallResult::Kind::success_json:
            return CallbackScript::build(callback, result.json_text());
        case CallResult::Kind::success_bytes: {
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
        case CallResult::Kind::error:
            break;
    }
    return CallbackScript::build(error, json_text(result.error_value()));
}

MessageTransport::MessageTransport(KeyCheck key_check, WebviewExists webview_exists,
                                   WebviewScriptEvaluator evaluate)
    : m_key_check(std::move(key_check)),
      m_webview_exists(std::move(webview_exists)),
      m_evaluate(std::move(evaluate)) {}

void MessageTransport::handle(std::string_view webview_label, std::string_view frame_url,
                              std::string_view text) const {
    if (!m_webview_exists(webview_label)) {
        return;
    }
    auto call = parse_message(text);
    if (!call) {
        m_evaluate(webview_label, "console.error(" + json_text(call.error().message) + ")");
        return;
    }
    auto origin = url::parse(frame_url);
    if (!origin) {
        return;
    }
    call->origin = std::move(*origin);
    std::uint32_t callback = call->callback;
    std::uint32_t error = call->error;
    std::string label(webview_label);
    auto evaluate = m_evaluate;
    m_key_check(std::move(*call), webview_label,
                Responder([callback, error, label, evaluate](CallResult result) {
                    evaluate(label, answer_script(callback, error, result));
                }));
}

}  // namespace tallyhop::bridge
