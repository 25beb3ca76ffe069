// Event ids: one counter for the whole process, raised atomically once per listener registration.
#pragma once

#include <cstdint>

namespace tallyhop::bridge {

using EventId = std::uint32_t;

// The next id; the counter wraps after 4294967295.
EventId next_event_id();

}  // namespace tallyhop::bridge
