// Channel messages too large to send inline, parked until the page fetches them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "ipc/bridge_call.h"

namespace tallyhop::bridge {

// A channel message body: serialized JSON text or raw bytes.
struct JsonText {
    std::string text;
};
using ChannelBody = std::variant<JsonText, ipc::Bytes>;

// One table per process. Every entry is removed by the page's fetch and nothing else.
class PendingChannelData {
public:
    // Stores `body` under a fresh data id (a counter from 0 that wraps after 2^32 - 1).
    std::uint32_t park(ChannelBody body);
    // Removes and returns the entry, or nothing when the id is unknown or already fetched.
    std::optional<ChannelBody> take(std::uint32_t data_id);
    std::size_t size() const;

private:
    std::atomic<std::uint32_t> m_next_id{0};
    mutable std::mutex m_mutex;
    std::unordered_map<std::uint32_t, ChannelBody> m_entries;
};

}  // namespace tallyhop::bridge
