// Notification text cleaning: control characters, line breaks, markup.
#include "platform/notification_text.h"

#include <algorithm>

#include "base/text.h"
#include "platform/markup_escape.h"
#include "platform/notification_throttle.h"

namespace tallyhop::platform {
namespace {

// C0, DEL and C1: the characters Unicode calls controls.
constexpr bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// `line_break` replaces each line break (CR LF counted once), a space each tab; other controls
// go. Ill-formed UTF-8 becomes U+FFFD.
std::string without_controls(std::string_view text, std::string_view line_break) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = next_code_point(text, pos);
        if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            continue;  // the LF that follows stands for both
        }
        if (c == '\n' || c == '\r') {
            out += line_break;
        } else if (c == '\t') {
            out += ' ';
        } else if (!is_control(c)) {
            append_utf8(c, out);
        }
    }
    return out;
}

}  // namespace

BodyMarkup body_markup_of(std::span<const std::string> server_capabilities) {
    return std::ranges::find(server_capabilities, "body-markup") != server_capabilities.end()
               ? BodyMarkup::read_as_markup
               : BodyMarkup::plain;
}

std::string notification_title(std::string_view page_title) {
    return clip_notification_text(without_controls(page_title, " "), max_notification_title_bytes);
}

std::string notification_body(std::string_view page_body, BodyMarkup markup) {
    // Cut before escaping, so the cut never falls inside an escape.
    std::string body =
        clip_notification_text(without_controls(page_body, "\n"), max_notification_body_bytes);
    return markup == BodyMarkup::read_as_markup ? escape_markup(body) : body;
}

}  // namespace tallyhop::platform
