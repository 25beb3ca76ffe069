// HTTP headers that another owner keeps (a platform's own request), read where they are: nothing
// is copied until a reader takes a value. Names compare without regard to ASCII case.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tallyhop {

class HeaderSource {
public:
    virtual ~HeaderSource() = default;

    // The value of the first, or the last, header of that name. Valid while the source lives.
    virtual std::optional<std::string_view> first(std::string_view name) const = 0;
    virtual std::optional<std::string_view> last(std::string_view name) const = 0;
    virtual std::size_t size() const = 0;
};

}  // namespace tallyhop
