// The page listeners the shell knows of: web view label, then event name, then records. Every read
// and change happens under the table's one lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/event_filter.h"
#include "bridge/event_id.h"
#include "bridge/event_target.h"

namespace tallyhop::bridge {

struct ListenerRecord {
    EventTarget target;
    std::uint32_t handler = 0;  // the page callback id
    EventId id = 0;
};

class ListenerTable {
public:
    void add(std::string_view webview_label, std::string_view event, ListenerRecord record);
    // Removes the record with this id under the event name, in whichever web view holds it.
    // Unknown names and ids are no error.
    void remove(std::string_view event, EventId id);
    // Drops every record of a web view (its page is gone).
    void remove_webview(std::string_view webview_label);

    // The ids of the web view's records under the name that pass the filter, in registration order.
    std::vector<EventId> matching_ids(std::string_view webview_label, std::string_view event,
                                      const EventFilter& filter) const;
    // Whether any web view holds a record under the name for which `predicate` holds.
    bool any_record(std::string_view event,
                    const std::function<bool(const ListenerRecord&)>& predicate) const;
    bool empty() const;

private:
    using ByEvent = std::map<std::string, std::vector<ListenerRecord>, std::less<>>;
    mutable std::mutex m_mutex;
    std::map<std::string, ByEvent, std::less<>> m_webviews;
};

}  // namespace tallyhop::bridge
