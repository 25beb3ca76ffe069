// A page's notification title and body as the desktop gets them: plain text. The freedesktop
// notification protocol reads the body as markup on servers that announce "body-markup" (GNOME
// Shell, KDE, dunst), where a page's link or image would be rendered as the desktop's own; there
// the body is escaped. Control characters, which no server shows and some act on, are dropped from
// both; the body keeps its line breaks, which every server shows, and the title is one line.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tallyhop::platform {

enum class BodyMarkup { plain, read_as_markup };

// How a server with these capabilities (its GetCapabilities answer) reads a body.
BodyMarkup body_markup_of(std::span<const std::string> server_capabilities);

// Tabs and line breaks become spaces, other control characters are dropped, and the result is
// cut to the title's limit (the summary is never markup).
std::string notification_title(std::string_view page_title);

// A line break (CR LF, CR or LF) becomes LF and a tab a space, other control characters are
// dropped, and the result is cut to the body's limit; for a server that reads markup, & < > " '
// are then escaped.
std::string notification_body(std::string_view page_body, BodyMarkup markup);

}  // namespace tallyhop::platform
