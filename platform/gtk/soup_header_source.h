// A scheme request's headers read where WebKit keeps them: the page's POST carries a dozen
// headers, of which the bridge reads five, so none is copied.
#pragma once

#include <libsoup/soup.h>

#include "base/header_source.h"

namespace tallyhop::platform::gtk {

class SoupHeaderSource final : public HeaderSource {
public:
    // Holds its own reference to `headers`, so it may outlive the request.
    explicit SoupHeaderSource(SoupMessageHeaders* headers);
    ~SoupHeaderSource() override;
    SoupHeaderSource(const SoupHeaderSource&) = delete;
    SoupHeaderSource& operator=(const SoupHeaderSource&) = delete;

    std::optional<std::string_view> first(std::string_view name) const override;
    std::optional<std::string_view> last(std::string_view name) const override;
    std::size_t size() const override;

private:
    SoupMessageHeaders* m_headers;
};

}  // namespace tallyhop::platform::gtk
