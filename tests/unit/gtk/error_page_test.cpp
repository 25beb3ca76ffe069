/*
 * Checks that escape_html replaces markup characters and both kinds of quote with entities and
 * leaves plain text unchanged.
 */
#include <gtest/gtest.h>

#include "platform/gtk/error_page.h"

namespace tallyhop::platform::gtk {
namespace {

TEST(ErrorPage, DetailTextIsEscaped) {
    EXPECT_EQ(escape_html("<script>alert('x') & \"y\"</script>"),
              "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;");
    EXPECT_EQ(escape_html("plain"), "plain");
}

}  // namespace
}  // namespace tallyhop::platform::gtk
