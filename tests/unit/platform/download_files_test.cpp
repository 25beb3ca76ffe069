/*
 * Exercises saving a download in two steps against a real temporary directory.
 * reserve_partial_path makes the folder if needed and picks a hidden, unused path; the caller
 * writes the data there; publish_download then moves it to the first free visible name. Both
 * report failure through a result that carries an error message.
 */
#include "platform/download_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace tallyhop::platform {
namespace {

namespace fs = std::filesystem;

class DownloadFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable string, and root is taken
        // from that string afterwards.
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

    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // publish_download runs.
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
    // A regular file in the middle of the path makes creating the folder fail whatever permissions
    // the test runs with.
    std::ofstream(root / "file") << "x";
    auto partial = reserve_partial_path(root / "file" / "Downloads", "a.txt");
    ASSERT_FALSE(partial);
    EXPECT_NE(partial.error().message.find("cannot create"), std::string::npos);
}

}  // namespace
}  // namespace tallyhop::platform
