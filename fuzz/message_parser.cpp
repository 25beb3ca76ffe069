// Fuzzes the "ipc" message handler the way the web view calls it: the text (expanded, see
// fuzz_support.h) goes through the handler on a thread with the shell's stack; a call that passes
// the key check is answered at once, and the answer script is built. The message reader is held
// to a reference: the message read as the JSON library's value, member by member, which must give
// the same call or the same refusal, and the same envelope wherever that value can be built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/message_transport.h"
#include "fuzz_support.h"
#include "ipc/page_json.h"
#include "ipc/protocol_names.h"
#include "ipc/respond.h"

namespace {

using namespace tallyhop;
using nlohmann::json;

// Built on the first call and kept until the process ends, so each input is checked against the
// same key.
const bridge::InvokeKey& key() {
    static const bridge::InvokeKey key = bridge::InvokeKey::from_text("0123456789abcdefghij");
    return key;
}

// The reference reading: the whole text as a value, then its members in the call's order.
struct Reference {
    // Starts as a refusal only because a Result needs some state; each path of reference_reading
    // that returns a Reference overwrites it.
    Result<ipc::BridgeCall> call = make_error("");
    // Set as soon as the member is found, even if a later member gets the call refused; it is
    // compared only when the call was read.
    json payload;
    std::vector<std::string> header_names;
    // Filled separately from `call`: a message refused for its command can still have an envelope.
    std::optional<bridge::MessageEnvelope> envelope;
};

// The pointer leads into `object`, so it is good only while that value lives unchanged.
Result<const json*> member(const json& object, std::string_view name) {
    auto found = object.find(name);
    if (found == object.end()) {
        return make_error("missing field `" + std::string(name) + "`");
    }
    return &*found;
}

Result<std::string> text_member(const json& object, std::string_view name) {
    auto value = TRY(member(object, name));
    if (!value->is_string()) {
        return make_error("invalid type for field `" + std::string(name) + "`: expected a string");
    }
    return value->get<std::string>();
}

bool is_id(const json& value) {
    // The type test comes first, so -1, 1.0 and "1" fail before the range is looked at. 4294967295
    // passes and 4294967296 does not.
    return value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFu;
}

Result<std::uint32_t> id_member(const json& object, std::string_view name) {
    auto value = TRY(member(object, name));
    if (!is_id(*value)) {
        return make_error("invalid type for field `" + std::string(name) +
                          "`: expected an unsigned 32-bit integer");
    }
    return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

// Absent and null options both count as none. The order of the checks is part of the result,
// because refusals are compared word for word: with a bad flag and bad headers, the flag is the
// one named.
Result<void> read_options(const json& message, ipc::BridgeCall& call, Reference& reference) {
    auto options = message.find("options");
    if (options == message.end() || options->is_null()) {
        return {};
    }
    if (!options->is_object()) {
        return make_error("invalid type for field `options`: expected an object");
    }
    // Only the type is checked; the flag's value goes nowhere in the call.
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
    // The JSON library's default object iterates in key order, not text order, so {"b":1,"a":2} is
    // refused over `a`. The message reader has to name the same header.
    for (const auto& [name, value] : headers->items()) {
        if (!value.is_string()) {
            return make_error("invalid type for header `" + name + "`: expected a string");
        }
        call.headers.add(name, value.get<std::string>());
        reference.header_names.push_back(name);
    }
    return {};
}

Result<ipc::BridgeCall> call_of(const json& message, Reference& reference) {
    ipc::BridgeCall call;
    call.command = TRY(text_member(message, "cmd"));
    call.callback = TRY(id_member(message, "callback"));
    call.error = TRY(id_member(message, "error"));
    auto payload = message.find("payload");
    if (payload == message.end()) {
        return make_error("missing field `payload`");
    }
    reference.payload = *payload;
    TRY(read_options(message, call, reference));
    call.invoke_key = TRY(text_member(message, ipc::names::invoke_key_field));
    return call;
}

// Nothing when the text cannot be read as a value (too large or too deep: the reader's limits,
// which the envelope is read past).
std::optional<Reference> reference_reading(const std::string& text) {
    Reference reference;
    auto read = ipc::read_page_json(text);
    if (!read) {
        const std::string& message = read.error().message;
        // Limits are told apart from syntax errors by their wording alone. If the reader's
        // messages changed, a text that is merely too deep would be taken for broken JSON, and an
        // envelope found in it would end in an abort.
        if (message.find("nested deeper than") != std::string::npos ||
            message.find("larger than the limit") != std::string::npos) {
            return std::nullopt;
        }
        // The envelope stays empty here, so the message reader must find none in text that is not
        // JSON.
        reference.call = read.error();
        return reference;
    }
    if (!read->is_object()) {
        reference.call = make_error("invalid type: expected a message object");
        return reference;
    }
    reference.call = call_of(*read, reference);
    auto callback = read->find("callback");
    auto error = read->find("error");
    auto invoke_key = read->find(ipc::names::invoke_key_field);
    // All three members or no envelope. With callback 1, error 2 and a text key but no `cmd`, the
    // call is refused while the envelope still holds 1, 2 and the key.
    if (callback != read->end() && is_id(*callback) && error != read->end() && is_id(*error) &&
        invoke_key != read->end() && invoke_key->is_string()) {
        reference.envelope =
            bridge::MessageEnvelope{callback->get<std::uint32_t>(), error->get<std::uint32_t>(),
                                    invoke_key->get<std::string>()};
    }
    return reference;
}

bool same_headers(const ipc::CallHeaders& read, const Reference& reference) {
    if (read.size() != reference.header_names.size()) {
        return false;
    }
    for (const std::string& name : reference.header_names) {
        auto in_read = read.find(name);
        auto in_reference = reference.call->headers.find(name);
        if (!in_read || !in_reference || *in_read != *in_reference) {
            return false;
        }
    }
    return true;
}

void check_against_reference(const std::string& text) {
    auto reading = bridge::read_message(text);
    auto reference = reference_reading(text);
    if (!reference) {
        // Past a limit: refused, with the reader's words.
        auto read = ipc::read_page_json(text);
        // The envelope is not compared on this path, as there is no value to take a reference
        // from. The first two tests also ensure that both sides hold an error before error() is
        // read.
        if (reading.call || read || reading.call.error().message != read.error().message) {
            std::abort();
        }
        return;
    }
    // Presence is compared first, so past that point both envelopes exist or neither does, and the
    // dereferences are sound.
    const bool same_envelope =
        reading.envelope.has_value() == reference->envelope.has_value() &&
        (!reading.envelope || (reading.envelope->callback == reference->envelope->callback &&
                               reading.envelope->error == reference->envelope->error &&
                               reading.envelope->invoke_key == reference->envelope->invoke_key));
    // Once this passes, both calls were read or both were refused, which the branches below rely
    // on.
    if (!same_envelope || reading.call.has_value() != reference->call.has_value()) {
        std::abort();
    }
    if (!reading.call) {
        if (reading.call.error().message != reference->call.error().message) {
            std::abort();
        }
        return;
    }
    const ipc::BridgeCall& call = *reading.call;
    const ipc::BridgeCall& expected = *reference->call;
    // Reading the arguments can itself fail, so `!payload` is tested before the value is
    // dereferenced.
    auto payload = call.arguments.value();
    if (call.command != expected.command || call.callback != expected.callback ||
        call.error != expected.error || call.invoke_key != expected.invoke_key || !payload ||
        **payload != reference->payload || !same_headers(call.headers, *reference)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = fuzz::expand({reinterpret_cast<const char*>(data), size});
    // Capturing `text` by reference works because on_shell_stack returns only after the body has
    // run.
    fuzz::on_shell_stack([&] {
        bridge::MessageTransport transport(bridge::KeyCheck(
            key(), [](ipc::BridgeCall call, std::string, std::string, ipc::Responder respond) {
                // What authorization does with a call: its arguments are kept (and
                // dropped) and the call is refused by name.
                ipc::BridgeCall kept = call;
                respond(ipc::CallResult::error_message(kept.command));
            }));
        // An int stands in for the web view; this pointer keeps it alive until the body ends.
        auto webview = std::make_shared<int>();
        transport.handle(platform::PageCaller{"main", "main", [](std::string) {}, webview},
                         "https://tallyhop.app/", text);
        // Runs whether or not the handler accepted the key, so refused messages are compared too.
        check_against_reference(text);
        // Parsed afresh, without the key check, so the answer script is also built for calls the
        // handler turned away. The payload is echoed as the result, which puts arbitrary page JSON
        // through the script builder.
        if (auto call = bridge::parse_message(text)) {
            // The checked payload reads without error.
            auto value = call->arguments.value();
            if (!value)
                std::abort();
            (void)bridge::answer_script(call->callback, call->error,
                                        ipc::CallResult::json(ipc::json_text(**value)));
        }
    });
    return 0;
}
