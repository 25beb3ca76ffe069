#include "bridge/event_id.h"

#include <atomic>

namespace tallyhop::bridge {

EventId next_event_id() {
    // The one process-wide counter; ids start at 1 so that 0 never names a listener.
    static std::atomic<EventId> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace tallyhop::bridge
