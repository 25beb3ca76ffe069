/*
 * Supplies the English texts as they stand, through one shared object, and fills named
 * placeholders by a single left-to-right walk that appends plain stretches and values to a new
 * string.
 */
#include "platform/translation.h"

#include <algorithm>

namespace tallyhop::platform {
namespace {

class English final : public Translation {
public:
    std::string translate(std::string_view english) const override { return std::string(english); }
    std::string translate_plural(std::string_view singular, std::string_view plural,
                                 std::uint64_t count) const override {
        // A count of 0 takes the plural.
        return std::string(count == 1 ? singular : plural);
    }
};

}  // namespace

const Translation& untranslated() {
    static const English english;
    return english;
}

std::string fill_placeholders(
    std::string_view text,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string filled;
    filled.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // With no "{" left, the inner search gives npos and the outer one, started there, finds
        // nothing, so one test covers both cases.
        const std::size_t close = text.find('}', text.find('{', at));
        if (close == std::string_view::npos) {
            break;
        }
        // The name is what stands after the last "{" before the "}".
        const std::size_t open = text.rfind('{', close);
        // In "{a {n}" the close is at 5 and the open at 3: "{a " is copied as plain text and the
        // name is "n".
        filled.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto* value = values.begin();
        while (value != values.end() && value->first != name) {
            ++value;
        }
        if (value != values.end()) {
            filled.append(value->second);
        } else {
            filled.append(text.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    filled.append(text.substr(std::min(at, text.size())));
    return filled;
}

}  // namespace tallyhop::platform
