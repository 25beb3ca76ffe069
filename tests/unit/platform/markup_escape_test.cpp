/*
 * Checks that escape_markup replaces angle brackets, ampersands and both kinds of quote, escapes
 * an already escaped ampersand once more, and passes UTF-8 and empty text through unchanged.
 */
#include "platform/markup_escape.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

TEST(MarkupEscape, EveryCharacterThatMeansMarkupBecomesAReference) {
    EXPECT_EQ(escape_markup("<script>alert('x') & \"y\"</script>"),
              "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;");
    EXPECT_EQ(escape_markup("&amp;"), "&amp;amp;");
    EXPECT_EQ(escape_markup("plain caf\xC3\xA9"), "plain caf\xC3\xA9");
    EXPECT_EQ(escape_markup(""), "");
}

}  // namespace
}  // namespace tallyhop::platform
