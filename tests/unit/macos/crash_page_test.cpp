#include "platform/macos/crash_page.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

TEST(MacCrashPage, NamesTheSiteAndLinksBackToTheAddressBothEscaped) {
    const std::string page = crash_page_html("tallyhop.app", "https://tallyhop.app/a?b=1&c=\"2\"");
    EXPECT_NE(page.find("The page of tallyhop.app stopped unexpectedly"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"https://tallyhop.app/a?b=1&amp;c=&quot;2&quot;\">Reload</a>"),
              std::string::npos);

    const std::string hostile = crash_page_html("<b>x</b>", "javascript:'\"><script>");
    EXPECT_EQ(hostile.find("<b>"), std::string::npos);
    EXPECT_EQ(hostile.find("<script>"), std::string::npos);
    EXPECT_NE(hostile.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);

    EXPECT_NE(crash_page_html("", "about:blank").find("The page of its site"), std::string::npos);
}

}  // namespace
}  // namespace tallyhop::platform::macos
