// The "\uXXXX" escapes of JSON strings, as both readers of page JSON (the value reader and the
// scan) see them: the code unit they name, and whether it is half of a surrogate pair.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace tallyhop::ipc {

// The code unit of the "\uXXXX" escape at `at`, or -1 when there is none.
inline int escaped_unit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return -1;
    }
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        int digit = hex_digit_value(text[i]);
        if (digit < 0) {
            return -1;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

inline bool is_high_surrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool is_low_surrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace tallyhop::ipc
