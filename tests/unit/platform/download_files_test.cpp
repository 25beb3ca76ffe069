#include "platform/download_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace tallyhop::platform {
namespace {

namespace fs = std::filesystem;

TEST(DownloadFiles, NumberedCandidatesKeepTheExtension) {
    struct Case {
        const char* name;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"report.pdf", 0, "report.pdf"},       {"report.pdf", 1, "report (1).pdf"},
        {"report.pdf", 12, "report (12).pdf"}, {"archive.tar.gz", 1, "archive.tar (1).gz"},
        {"README", 2, "README (2)"},           {".bashrc", 1, ".bashrc (1)"},
        {"trailing.", 1, "trailing (1)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbered_download_name(c.name, c.n), c.expected) << c.name << " " << c.n;
    }
}

TEST(DownloadFiles, SuggestedNamesCannotLeaveTheFolder) {
    struct Case {
        const char* suggested;
        const char* expected;
    };
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../Library/LaunchAgents/evil.plist", "evil.plist"},
        {"/etc/passwd", "passwd"},
        {"folder\\file.txt", "file.txt"},
        {"line\nbreak\t.txt", "linebreak.txt"},
        {"", "download"},
        {"..", "download"},
        {"dir/", "download"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safe_download_name(c.suggested), c.expected) << c.suggested;
    }
}

class DownloadFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "downloads-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root / "Downloads";  // missing: created on demand
    }
    void TearDown() override { fs::remove_all(root); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root;
    fs::path folder;
};

TEST_F(DownloadFolderTest, APartialFileBecomesTheFirstFreeNameAndNothingIsReplaced) {
    auto partial = reserve_partial_path(folder, "report.pdf");
    ASSERT_TRUE(partial) << partial.error().message;
    EXPECT_EQ(partial->parent_path(), folder);
    EXPECT_TRUE(partial->filename().string().starts_with(".report.pdf.part."));
    EXPECT_FALSE(fs::exists(*partial));  // the writer creates it
    EXPECT_NE(*reserve_partial_path(folder, "report.pdf"), *partial);

    std::ofstream(folder / "report.pdf") << "older";
    std::ofstream(*partial) << "new data";
    auto saved = publish_download(*partial, folder, "report.pdf");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(*saved, folder / "report (1).pdf");
    EXPECT_EQ(read(*saved), "new data");
    EXPECT_EQ(read(folder / "report.pdf"), "older");
    EXPECT_FALSE(fs::exists(*partial));
}

TEST_F(DownloadFolderTest, AFolderThatCannotBeMadeIsAnError) {
    std::ofstream(root / "file") << "x";
    auto partial = reserve_partial_path(root / "file" / "Downloads", "a.txt");
    ASSERT_FALSE(partial);
    EXPECT_NE(partial.error().message.find("cannot create"), std::string::npos);
}

}  // namespace
}  // namespace tallyhop::platform
