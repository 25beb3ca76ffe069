// Notification titles and bodies reach the desktop as plain text: controls dropped, line breaks
// kept in the body only, markup escaped for servers that would render it.
#include "platform/notification_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/notification_throttle.h"

namespace tallyhop::platform {
namespace {

TEST(NotificationText, TitleIsOneLineWithoutControls) {
    struct Case {
        std::string page;
        std::string desktop;
    };
    // Line breaks and tabs become one space, with CR LF counting as a single break, while other
    // controls vanish without a gap. Only the escape byte itself goes, so "[31m" stays as text.
    // The NUL case passes its length of 8 because a plain literal would end at the NUL. An invalid
    // byte becomes the replacement character U+FFFD.
    const Case cases[] = {
        {"Lunch", "Lunch"},
        {"two\nlines", "two lines"},
        {"crlf\r\nonce", "crlf once"},
        {"tab\there", "tab here"},
        {"bell\aand\x1b[31mescape", "belland[31mescape"},
        {std::string("nul\0byte", 8), "nulbyte"},
        {"del\x7f", "del"},
        {"c1 \xc2\x85next \xc2\x9b"
         "csi",
         "c1 next csi"},                                       // NEL and CSI, U+0085 and U+009B
        {"<b>not markup</b> & co", "<b>not markup</b> & co"},  // the summary is never markup
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},
        {"bad \xff byte", "bad \xef\xbf\xbd byte"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notification_title(c.page), c.desktop) << c.page;
    }
}

TEST(NotificationText, BodyKeepsLineBreaksAndEscapesMarkupOnlyWhereItIsRead) {
    struct Case {
        std::string page;
        std::string plain;
        std::string markup;
    };
    // Unlike in a title, CR LF and a lone CR become a line feed here, while a tab is still a
    // space. The last two columns differ only by the escaping, and an ampersand that already
    // begins a reference is escaped again, so the reader sees the page's own text.
    const Case cases[] = {
        {"Ready in the kitchen", "Ready in the kitchen", "Ready in the kitchen"},
        {"<a href=\"https://other.example/phish\">click here</a> <img src=x> <b>b</b>",
         "<a href=\"https://other.example/phish\">click here</a> <img src=x> <b>b</b>",
         "&lt;a href=&quot;https://other.example/phish&quot;&gt;click here&lt;/a&gt; "
         "&lt;img src=x&gt; &lt;b&gt;b&lt;/b&gt;"},
        {"Tom & Jerry's", "Tom & Jerry's", "Tom &amp; Jerry&#39;s"},
        {"&amp; stays text", "&amp; stays text", "&amp;amp; stays text"},
        {"one\ntwo\r\nthree\rfour", "one\ntwo\nthree\nfour", "one\ntwo\nthree\nfour"},
        {"\x01\x02\x03\ttab\x7f\xc2\x80", " tab", " tab"},
        {"", "", ""},
    };
    // Each text goes through both modes, so a change to the shared clean-up shows in both columns.
    for (const Case& c : cases) {
        EXPECT_EQ(notification_body(c.page, BodyMarkup::plain), c.plain) << c.page;
        EXPECT_EQ(notification_body(c.page, BodyMarkup::read_as_markup), c.markup) << c.page;
    }
}

TEST(NotificationText, MarkupIsReadWhereTheServerAnnouncesIt) {
    // The lists differ only in "body-markup". Announcing hyperlinks is not enough to have the body
    // escaped, and neither is an empty list.
    const std::vector<std::string> dunst = {"actions", "body", "body-hyperlinks", "body-markup"};
    const std::vector<std::string> plain = {"actions", "body", "body-hyperlinks"};
    EXPECT_EQ(body_markup_of(dunst), BodyMarkup::read_as_markup);
    EXPECT_EQ(body_markup_of(plain), BodyMarkup::plain);
    EXPECT_EQ(body_markup_of({}), BodyMarkup::plain);
}

TEST(NotificationText, LongTextIsCutBeforeItIsEscaped) {
    // Ampersands grow from one byte to five, so the order of cutting and escaping shows in the
    // result.
    const std::string ampersands(2000, '&');
    const std::string body = notification_body(ampersands, BodyMarkup::read_as_markup);
    // The limit applies to the unescaped text, and three of its bytes go to the dots. The escaped
    // body may therefore exceed the limit, but no reference is ever cut in half.
    const std::size_t kept = max_notification_body_bytes - 3;
    std::string expected;
    for (std::size_t i = 0; i < kept; ++i) {
        expected += "&amp;";
    }
    EXPECT_EQ(body, expected + "...");
    // A title that is too long fills the limit exactly, dots included.
    EXPECT_EQ(notification_title(std::string(500, 'x')).size(), max_notification_title_bytes);
    // Controls do not count towards the limit.
    EXPECT_EQ(notification_title(std::string(500, '\a') + "short"), "short");
}

}  // namespace
}  // namespace tallyhop::platform
