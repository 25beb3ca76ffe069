#include "bridge/event_name.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>

namespace tallyhop::bridge {
namespace {

bool is_alphanumeric(UChar32 c) {
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) {
        return true;
    }
    auto type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_punctuation_allowed(UChar32 c) {
    return c == '-' || c == '/' || c == ':' || c == '_';
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0 || !(is_alphanumeric(c) || is_punctuation_allowed(c))) {
            return false;
        }
    }
    return true;
}

Result<void> check_event_name(std::string_view name) {
    if (is_valid_event_name(name)) {
        return {};
    }
    return make_error(std::string(invalid_event_name_message));
}

}  // namespace tallyhop::bridge
