#include "bridge/message_transport.h"

#include "bridge/callback_script.h"
#include "bridge/header_text.h"
#include "bridge/page_json_scanner.h"
#include "ipc/page_json.h"
#include "ipc/protocol_names.h"
#include "ipc/respond.h"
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

Result<void> read_options(const json& message, ipc::BridgeCall& call) {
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
        call.headers.add(name, value.get<std::string>());
    }
    return {};
}

// Options as pages usually send them: null, or an object without headers whose
// customProtocolIpcBlocked, if there, is a boolean or null.
bool read_usual_options(PageJsonScanner& scanner) {
    if (scanner.null()) {
        return true;
    }
    if (!scanner.enter_object()) {
        return false;
    }
    if (scanner.leave_object()) {
        return true;
    }
    bool blocked_seen = false;
    do {
        auto name = scanner.member_name();
        if (!name || *name == "headers") {
            return false;
        }
        if (*name == "customProtocolIpcBlocked") {
            if (blocked_seen || !scanner.boolean_or_null()) {
                return false;
            }
            blocked_seen = true;
        } else if (!scanner.skip_value()) {
            return false;
        }
    } while (scanner.next_member());
    return scanner.leave_object();
}

// Reads only the members that say where a message's answer goes, without building any value,
// so that it works on texts too large or too deep to be read whole. Like the full reader, it
// takes the last of duplicate members.
class EnvelopeReader {
public:
    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(json::number_integer_t) { return scalar(); }
    bool number_unsigned(json::number_unsigned_t value) {
        if (m_depth == 1 && value <= 0xFFFFFFFFu) {
            if (m_member == Member::callback) {
                m_callback = static_cast<std::uint32_t>(value);
                return true;
            }
            if (m_member == Member::error) {
                m_error = static_cast<std::uint32_t>(value);
                return true;
            }
        }
        return scalar();
    }
    bool number_float(json::number_float_t, const json::string_t&) { return scalar(); }
    bool string(json::string_t& value) {
        if (m_depth == 1 && m_member == Member::key) {
            m_key = std::move(value);
            return true;
        }
        return scalar();
    }
    bool binary(json::binary_t&) { return scalar(); }
    bool start_object(std::size_t) {
        if (m_depth == 0) {
            m_is_object = true;
        }
        return open();
    }
    bool start_array(std::size_t) { return open(); }
    bool key(json::string_t& name) {
        if (m_depth == 1) {
            m_member = name == "callback"                     ? Member::callback
                       : name == "error"                      ? Member::error
                       : name == ipc::names::invoke_key_field ? Member::key
                                                              : Member::other;
        }
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

    std::optional<MessageEnvelope> envelope() const {
        if (!m_is_object || !m_callback || !m_error || !m_key) {
            return std::nullopt;
        }
        return MessageEnvelope{*m_callback, *m_error, *m_key};
    }

private:
    enum class Member { other, callback, error, key };

    // A value of the wrong kind for its member forgets what an earlier duplicate gave.
    bool scalar() {
        if (m_depth == 1) {
            forget();
        }
        return true;
    }
    bool open() {
        if (m_depth == 1) {
            forget();
        }
        ++m_depth;
        return true;
    }
    bool close() {
        --m_depth;
        return true;
    }
    void forget() {
        switch (m_member) {
            case Member::callback:
                m_callback.reset();
                break;
            case Member::error:
                m_error.reset();
                break;
            case Member::key:
                m_key.reset();
                break;
            case Member::other:
                break;
        }
    }

    std::size_t m_depth = 0;
    bool m_is_object = false;
    Member m_member = Member::other;
    std::optional<std::uint32_t> m_callback;
    std::optional<std::uint32_t> m_error;
    std::optional<std::string> m_key;
};

}  // namespace

std::optional<ipc::BridgeCall> read_usual_message(std::string_view text) {
    if (text.size() > ipc::max_page_json_bytes) {
        return std::nullopt;
    }
    PageJsonScanner scanner(text);
    if (!scanner.enter_object()) {
        return std::nullopt;
    }
    ipc::BridgeCall call;
    std::optional<std::string_view> command;
    std::optional<std::uint32_t> callback;
    std::optional<std::uint32_t> error;
    std::optional<std::string_view> payload;
    std::optional<std::string_view> key;
    bool options_seen = false;
    // Each member the call reads is taken once; a second one is for the full reader to settle.
    auto take = [](auto& slot, auto value) {
        if (slot || !value) {
            return false;
        }
        slot = value;
        return true;
    };
    if (!scanner.leave_object()) {
        do {
            auto name = scanner.member_name();
            if (!name) {
                return std::nullopt;
            }
            bool read = false;
            if (*name == "cmd") {
                read = take(command, scanner.plain_string());
            } else if (*name == "callback") {
                read = take(callback, scanner.plain_u32());
            } else if (*name == "error") {
                read = take(error, scanner.plain_u32());
            } else if (*name == "payload") {
                read = take(payload, scanner.value_text());
            } else if (*name == ipc::names::invoke_key_field) {
                read = take(key, scanner.plain_string());
            } else if (*name == "options") {
                read = !options_seen && read_usual_options(scanner);
                options_seen = true;
            } else {
                read = scanner.skip_value();
            }
            if (!read) {
                return std::nullopt;
            }
        } while (scanner.next_member());
        if (!scanner.leave_object()) {
            return std::nullopt;
        }
    }
    if (!scanner.at_valid_end() || !command || !callback || !error || !payload || !key) {
        return std::nullopt;
    }
    call.command = *command;
    call.callback = *callback;
    call.error = *error;
    call.arguments = ipc::CallArguments::from_checked_text(std::string(*payload));
    call.invoke_key = *key;
    return call;
}

Result<ipc::BridgeCall> parse_message(std::string_view text) {
    if (auto usual = read_usual_message(text)) {
        return std::move(*usual);
    }
    return read_whole_message(text);
}

Result<ipc::BridgeCall> read_whole_message(std::string_view text) {
    auto read = ipc::read_page_json(text);
    if (!read) {
        return read.error();
    }
    json& message = *read;
    if (!message.is_object()) {
        return make_error("invalid type: expected a message object");
    }
    ipc::BridgeCall call;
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
    auto payload = message.find("payload");
    if (payload == message.end()) {
        return make_error("missing field `payload`");
    }
    // Moved, not copied: nothing reads the payload from the message again.
    call.arguments = ipc::CallArguments::from_value(std::move(*payload));
    if (auto options = read_options(message, call); !options) {
        return options.error();
    }
    auto key = text_member(message, ipc::names::invoke_key_field);
    if (!key) {
        return key.error();
    }
    call.invoke_key = std::move(*key);
    return call;
}

std::optional<MessageEnvelope> read_envelope(std::string_view text) {
    if (ipc::nul_byte_error(text)) {
        return std::nullopt;
    }
    EnvelopeReader reader;
    std::string readable = ipc::replace_lone_surrogate_escapes(text);
    if (!json::sax_parse(readable.begin(), readable.end(), &reader)) {
        return std::nullopt;
    }
    return reader.envelope();
}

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
    auto call = parse_message(text);
    if (!call) {
        // The reason goes to the console; and to the call's error callback too, when the
        // message names its callbacks and carries the right key, so that its promise settles.
        std::string script = "console.error(" + ipc::json_text(call.error().message) + ")";
        if (auto envelope = read_envelope(text);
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
