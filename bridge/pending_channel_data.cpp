/*
 * Holds message bodies under numeric ids from parking to a single fetch; an atomic counter hands
 * out the ids and a mutex guards the table.
 */
#include "bridge/pending_channel_data.h"

namespace tallyhop::bridge {

std::uint32_t PendingChannelData::park(ChannelBody body) {
    std::uint32_t id = m_next_id.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(m_mutex);
    // After the ids wrap, a body still parked under this one is replaced.
    m_entries.insert_or_assign(id, std::move(body));
    return id;
}

std::optional<ChannelBody> PendingChannelData::take(std::uint32_t data_id) {
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(data_id);
    if (found == m_entries.end()) {
        return std::nullopt;
    }
    ChannelBody body = std::move(found->second);
    m_entries.erase(found);
    return body;
}

std::size_t PendingChannelData::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

}  // namespace tallyhop::bridge
