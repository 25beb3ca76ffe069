// A stream of messages from the shell to one page callback. A command receives it as an argument
// ("__CHANNEL__:<callback id>") and sends on it from any thread while it works.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "bridge/pending_channel_data.h"
#include "ipc/bridge_call.h"

namespace tallyhop::bridge {

// Runs a script in the page of the channel's web view. In the application it hands the script to
// the main thread; tests capture it.
using ScriptEvaluator = std::function<void(std::string script)>;

// Copies share one stream. When the last copy goes away the page receives the end message, once.
class Channel {
public:
    // Larger bodies are parked in PendingChannelData and fetched by the page.
    static constexpr std::size_t max_inline_json = 8191;
    static constexpr std::size_t max_inline_bytes = 1023;

    // Reads "__CHANNEL__:" followed by an unsigned 32-bit decimal number.
    static Result<std::uint32_t> parse_id(std::string_view text);

    // `pending` must outlive every copy of the channel.
    Channel(std::uint32_t id, ScriptEvaluator evaluate, PendingChannelData& pending);

    std::uint32_t id() const;
    // The index the next message will carry, which is also the number of messages sent.
    std::uint32_t next_index() const;

    void send_json_text(std::string json_text) const;
    void send_bytes(ipc::Bytes bytes) const;
    void send(const nlohmann::json& value) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace tallyhop::bridge
