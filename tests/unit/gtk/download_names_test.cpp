/*
 * Runs tables of cases through the functions that reduce a suggested download name to a bare file
 * name and number it, and checks the escaping of text for the error page.
 */
#include <gtest/gtest.h>

#include "platform/gtk/download_saver.h"
#include "platform/gtk/error_page.h"

namespace tallyhop::platform::gtk {
namespace {

// The number goes before the last dot, so archive.tar.gz becomes archive.tar (1).gz, and at the
// end when there is no extension. Zero leaves the name as it is.
TEST(DownloadNames, NumberedCandidatesKeepTheExtension) {
    struct Case {
        const char* name;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"report.pdf", 0, "report.pdf"},
        {"report.pdf", 1, "report (1).pdf"},
        {"report.pdf", 12, "report (12).pdf"},
        {"archive.tar.gz", 1, "archive.tar (1).gz"},
        {"README", 2, "README (2)"},
        {".bashrc", 1, ".bashrc (1)"},  // a leading dot is not an extension
        {"trailing.", 1, "trailing (1)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbered_name(c.name, c.n), c.expected) << c.name << " " << c.n;
    }
}

// What precedes the last slash or backslash is dropped, and control characters are removed. If
// that leaves nothing, as with dir/, or just . or .., the name becomes download.
TEST(DownloadNames, SuggestedNamesCannotLeaveTheFolder) {
    struct Case {
        const char* suggested;
        const char* expected;
    };
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.config/autostart/evil.desktop", "evil.desktop"},
        {"/etc/passwd", "passwd"},
        {"folder\\file.txt", "file.txt"},
        {"line\nbreak\t.txt", "linebreak.txt"},
        {"", "download"},
        {"..", "download"},
        {".", "download"},
        {"dir/", "download"},
        {"name with spaces (1).txt", "name with spaces (1).txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safe_file_name(c.suggested), c.expected) << c.suggested;
    }
}

TEST(ErrorPage, DetailTextIsEscaped) {
    EXPECT_EQ(escape_html("<script>alert('x') & \"y\"</script>"),
              "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;");
    EXPECT_EQ(escape_html("plain"), "plain");
}

}  // namespace
}  // namespace tallyhop::platform::gtk
