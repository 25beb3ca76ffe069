#include <gtest/gtest.h>

#include "platform/gtk/error_page.h"

namespace tallyhop::platform::gtk {
namespace {

// Reload and Retry help; only a new start helps a sandbox that cannot start, so that page has no
// button, and says how to run without the sandbox.
TEST(ErrorPage, EachKindSaysWhatHappenedAndOffersWhatHelps) {
    struct Case {
        ErrorPageKind kind;
        const char* heading;
        bool button;
    };
    const Case cases[] = {
        {ErrorPageKind::unreachable, "Tallyhop can&#39;t reach tallyhop.app", true},
        {ErrorPageKind::crashed, "This page stopped working", true},
        {ErrorPageKind::unresponsive, "This page stopped responding", true},
        {ErrorPageKind::sandbox_unavailable, "Tallyhop cannot open tallyhop.app safely", false},
    };
    for (const Case& c : cases) {
        const std::string html = render_error_page(c.kind, "tallyhop.app", "why <it> failed");
        EXPECT_NE(html.find(c.heading), std::string::npos) << c.heading;
        EXPECT_NE(html.find("why &lt;it&gt; failed"), std::string::npos) << c.heading;
        EXPECT_EQ(html.find("autofocus hidden>") == std::string::npos, c.button) << c.heading;
    }
    EXPECT_NE(render_error_page(ErrorPageKind::sandbox_unavailable, "tallyhop.app", "")
                  .find("TALLYHOP_DISABLE_SANDBOX=1"),
              std::string::npos);
}

}  // namespace
}  // namespace tallyhop::platform::gtk
