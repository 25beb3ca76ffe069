#include "bridge/channel.h"

#include <charconv>

#include <embedded/bridge_scripts.h>

#include "base/script_template.h"
#include "bridge/callback_script.h"
#include "ipc/protocol_names.h"
#include "ipc/respond.h"

namespace tallyhop::bridge {

struct Channel::State {
    State(std::uint32_t id_, ScriptEvaluator evaluate_, PendingChannelData& pending_)
        : id(id_), evaluate(std::move(evaluate_)), pending(pending_) {}
    ~State() {
        std::string end = "{\"end\":true,\"index\":" + std::to_string(next_index.load()) + "}";
        evaluate(CallbackScript::build(id, end));
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::uint32_t id;
    ScriptEvaluator evaluate;
    PendingChannelData& pending;
    std::atomic<std::uint32_t> next_index{0};
};

namespace {

std::string message_object(std::string_view message, std::uint32_t index) {
    std::string value = "{\"message\":";
    value += message;
    value += ",\"index\":";
    value += std::to_string(index);
    value += "}";
    return value;
}

// The page fetches the parked body through the bridge and then runs the channel's callback.
std::string fetch_script(std::uint32_t channel_id, std::uint32_t data_id, std::uint32_t index) {
    const nlohmann::json options = {
        {"headers", {{std::string(ipc::names::channel_id_header), std::to_string(data_id)}}}};
    const std::string options_json = ipc::json_text(options);
    return expect_script(fill_script(
        embedded::channel_fetch_js,
        {{"__BRIDGE_OBJECT__", ScriptValue::text(ipc::names::bridge_object)},
         {"__FETCH_COMMAND__", ScriptValue::text(ipc::names::channel_data_fetch_command)},
         {"__FETCH_OPTIONS__", ScriptValue::json(options_json)},
         {"__CHANNEL_ID__", ScriptValue::number(channel_id)},
         {"__INDEX__", ScriptValue::number(index)}}));
}

}  // namespace

Result<std::uint32_t> Channel::parse_id(std::string_view text) {
    auto failure = [&] {
        return make_error("invalid channel value `" + std::string(text) +
                          "`, expected a string in the `__CHANNEL__:ID` format");
    };
    if (!text.starts_with(ipc::names::channel_prefix)) {
        return failure();
    }
    std::string_view digits = text.substr(ipc::names::channel_prefix.size());
    std::uint32_t id = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
        return failure();
    }
    return id;
}

Channel::Channel(std::uint32_t id, ScriptEvaluator evaluate, PendingChannelData& pending)
    : m_state(std::make_shared<State>(id, std::move(evaluate), pending)) {}

std::uint32_t Channel::id() const {
    return m_state->id;
}

std::uint32_t Channel::next_index() const {
    return m_state->next_index.load();
}

void Channel::send_json_text(std::string json_text) const {
    std::uint32_t index = m_state->next_index.fetch_add(1);
    if (json_text.size() <= max_inline_json) {
        m_state->evaluate(CallbackScript::build(m_state->id, message_object(json_text, index)));
        return;
    }
    std::uint32_t data_id = m_state->pending.park(JsonText{std::move(json_text)});
    m_state->evaluate(fetch_script(m_state->id, data_id, index));
}

void Channel::send_bytes(ipc::Bytes bytes) const {
    std::uint32_t index = m_state->next_index.fetch_add(1);
    if (bytes.size() <= max_inline_bytes) {
        std::string buffer = "new Uint8Array([";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0) {
                buffer += ',';
            }
            buffer += std::to_string(bytes[i]);
        }
        buffer += "]).buffer";
        m_state->evaluate(CallbackScript::build(m_state->id, message_object(buffer, index)));
        return;
    }
    std::uint32_t data_id = m_state->pending.park(std::move(bytes));
    m_state->evaluate(fetch_script(m_state->id, data_id, index));
}

void Channel::send(const nlohmann::json& value) const {
    send_json_text(ipc::json_text(value));
}

}  // namespace tallyhop::bridge
