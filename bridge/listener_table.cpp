/*
 * Keeps page listeners in a two-level map, web view label to event name to a vector of records.
 * add fills it, remove and remove_webview take records out, and matching_ids and any_record search
 * it. Each method holds m_mutex for its whole body, so none of them may be called from code that
 * already runs under that lock.
 */
#include "bridge/listener_table.h"

#include <algorithm>

namespace tallyhop::bridge {

void ListenerTable::add(std::string_view webview_label, std::string_view event,
                        ListenerRecord record) {
    std::lock_guard lock(m_mutex);
    // The maps use std::less<>, so this looks up the view directly; a std::string key is built
    // only when the label is new.
    auto webview = m_webviews.find(webview_label);
    if (webview == m_webviews.end()) {
        webview = m_webviews.emplace(std::string(webview_label), ByEvent{}).first;
    }
    auto records = webview->second.find(event);
    if (records == webview->second.end()) {
        records = webview->second.emplace(std::string(event), std::vector<ListenerRecord>{}).first;
    }
    // Appending is what gives matching_ids its registration order. Ids are not compared here, so a
    // repeated id is stored twice.
    records->second.push_back(std::move(record));
}

void ListenerTable::remove(std::string_view event, EventId id) {
    std::lock_guard lock(m_mutex);
    for (auto& [label, by_event] : m_webviews) {
        auto records = by_event.find(event);
        if (records == by_event.end()) {
            continue;
        }
        std::erase_if(records->second, [id](const ListenerRecord& r) { return r.id == id; });
        // An event list that runs empty is erased from the inner map, which leaves the iteration
        // over the outer map valid.
        if (records->second.empty()) {
            by_event.erase(records);
        }
    }
}

void ListenerTable::remove_webview(std::string_view webview_label) {
    std::lock_guard lock(m_mutex);
    if (auto found = m_webviews.find(webview_label); found != m_webviews.end()) {
        m_webviews.erase(found);
    }
}

// The ids are copied out, so the caller uses them after the lock is released, when a record may
// already have been removed.
std::vector<EventId> ListenerTable::matching_ids(std::string_view webview_label,
                                                 std::string_view event,
                                                 const EventFilter& filter) const {
    std::vector<EventId> ids;
    std::lock_guard lock(m_mutex);
    auto webview = m_webviews.find(webview_label);
    if (webview == m_webviews.end()) {
        return ids;
    }
    auto records = webview->second.find(event);
    if (records == webview->second.end()) {
        return ids;
    }
    for (const auto& record : records->second) {
        if (passes(filter, record.target)) {
            ids.push_back(record.id);
        }
    }
    return ids;
}

// The predicate runs with the lock held and must not call back into this table: std::mutex is not
// recursive.
bool ListenerTable::any_record(std::string_view event,
                               const std::function<bool(const ListenerRecord&)>& predicate) const {
    std::lock_guard lock(m_mutex);
    for (const auto& [label, by_event] : m_webviews) {
        auto records = by_event.find(event);
        if (records != by_event.end() &&
            std::any_of(records->second.begin(), records->second.end(), predicate)) {
            return true;
        }
    }
    return false;
}

bool ListenerTable::empty() const {
    std::lock_guard lock(m_mutex);
    return m_webviews.empty();
}

}  // namespace tallyhop::bridge
