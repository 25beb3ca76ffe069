/*
 * Checks how a suggested download name becomes a name that fits in one folder. safe_file_name
 * reduces the suggestion to a bare name, numbered_name adds a counter and shortens, and free_name
 * tries counters against a set of taken names. partial_file_pattern builds the hidden temporary
 * name under the same length limit.
 */
#include "platform/download_names.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

// The number goes in front of the last dot, so "archive.tar.gz" splits into "archive.tar" and
// ".gz". Number 0 means the plain name without a suffix.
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

// Only the part after the last slash or backslash survives, and control characters are removed.
// When that leaves nothing, "." or "..", the name becomes "download"; "dir/" ends in a separator
// and so ends up there too.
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

// The limit counts bytes, and the stem gives way while the number and extension stay whole. For
// 12345 the suffix " (12345)" takes 8 bytes and ".txt" 4, which leaves 243 of 255 for the stem.
// With two-byte characters 251 bytes are left for the stem, but the cut falls back to 250.
TEST(DownloadNames, LongNamesAreShortenedKeepingTheExtension) {
    const std::string a246(246, 'a');
    std::string e_acute;
    for (int i = 0; i < 150; ++i) {
        e_acute += "\xc3\xa9";  // 300 bytes of two-byte characters
    }
    struct Case {
        std::string name;
        int n;
        std::string expected;
    };
    const Case cases[] = {
        {a246 + ".txt", 0, a246 + ".txt"},  // 250 bytes fit
        {a246 + ".txt", 1, a246 + " (1).txt"},
        {a246 + ".txt", 12345, std::string(243, 'a') + " (12345).txt"},
        {std::string(296, 'b') + ".pdf", 0, std::string(251, 'b') + ".pdf"},
        {std::string(296, 'b') + ".pdf", 2, std::string(247, 'b') + " (2).pdf"},
        {e_acute + ".txt", 0, e_acute.substr(0, 250) + ".txt"},           // never half a character
        {"x." + std::string(300, 'y'), 0, "x." + std::string(253, 'y')},  // no real extension
        {"x." + std::string(300, 'y'), 1, "x." + std::string(249, 'y') + " (1)"},
    };
    for (const Case& c : cases) {
        const std::string name = numbered_name(c.name, c.n);
        EXPECT_EQ(name, c.expected) << c.name.size() << " " << c.n;
        EXPECT_LE(name.size(), longest_file_name);
    }
    EXPECT_EQ(safe_file_name("dir/" + std::string(296, 'b') + ".pdf"),
              std::string(251, 'b') + ".pdf");
    // The leading dot, ".XXXXXX" and ".part" take 13 bytes, so 242 remain for the name: 238
    // letters and ".txt".
    const std::string pattern = partial_file_pattern(a246 + ".txt");
    EXPECT_EQ(pattern, "." + std::string(238, 'a') + ".txt.XXXXXX.part");
    EXPECT_EQ(pattern.size(), longest_file_name);
    EXPECT_EQ(partial_file_pattern("report.pdf"), ".report.pdf.XXXXXX.part");
}

// The first unused number wins, so a gap is filled: with 1 and 3 taken the result is 2. The flood
// set holds the plain name and numbers 1 to 999, which makes 1000 the answer.
TEST(DownloadNames, AFreeNameComesFromOneListing) {
    std::unordered_set<std::string> flood{"flood.txt"};
    for (int n = 1; n < 1000; ++n) {
        flood.insert("flood (" + std::to_string(n) + ").txt");
    }
    struct Case {
        std::unordered_set<std::string> taken;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "report.pdf"},
        {{"report.pdf"}, "report (1).pdf"},
        {{"report.pdf", "report (1).pdf", "report (3).pdf"}, "report (2).pdf"},
        {{"report (1).pdf"}, "report.pdf"},
        {{"other.pdf"}, "report.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(free_name("report.pdf", c.taken), c.expected);
    }
    EXPECT_EQ(free_name("flood.txt", flood), "flood (1000).txt");
}

}  // namespace
}  // namespace tallyhop::platform
