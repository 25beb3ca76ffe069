#include "bridge/event_name.h"

#include <string>

#include "base/text.h"
#include "url/text_properties.h"

namespace tallyhop::bridge {
namespace {

bool is_punctuation_allowed(char32_t c) {
    return c == '-' || c == '/' || c == ':' || c == '_';
}

}  // namespace

// An ill-formed UTF-8 sequence decodes to U+FFFD, which is neither a letter nor a number.
bool is_valid_event_name(std::string_view name) {
    std::size_t offset = 0;
    while (offset < name.size()) {
        const char32_t c = next_code_point(name, offset);
        if (!(url::unicode::is_alphanumeric(c) || is_punctuation_allowed(c))) {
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
