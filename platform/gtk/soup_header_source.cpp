#include "platform/gtk/soup_header_source.h"

#include "base/text.h"

namespace tallyhop::platform::gtk {
namespace {

// Calls `visit(value)` for each header of that name, in order, until it returns true.
template <typename Visit>
void for_each_named(SoupMessageHeaders* headers, std::string_view name, Visit visit) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* header_name = nullptr;
    const char* header_value = nullptr;
    while (soup_message_headers_iter_next(&iter, &header_name, &header_value)) {
        if (equals_ignoring_ascii_case(header_name, name) &&
            visit(std::string_view(header_value))) {
            return;
        }
    }
}

}  // namespace

// Nothing writes to a request's header set once WebKit has made it, so worker threads may read it
// while the request lives on the main thread.
SoupHeaderSource::SoupHeaderSource(SoupMessageHeaders* headers)
    : m_headers(soup_message_headers_ref(headers)) {}

SoupHeaderSource::~SoupHeaderSource() {
    soup_message_headers_unref(m_headers);
}

std::optional<std::string_view> SoupHeaderSource::first(std::string_view name) const {
    std::optional<std::string_view> found;
    for_each_named(m_headers, name, [&found](std::string_view value) {
        found = value;
        return true;
    });
    return found;
}

std::optional<std::string_view> SoupHeaderSource::last(std::string_view name) const {
    std::optional<std::string_view> found;
    for_each_named(m_headers, name, [&found](std::string_view value) {
        found = value;
        return false;
    });
    return found;
}

std::size_t SoupHeaderSource::size() const {
    std::size_t count = 0;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, m_headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
        ++count;
    }
    return count;
}

}  // namespace tallyhop::platform::gtk
