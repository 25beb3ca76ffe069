/*
 * Runs read_regular_file on real files in a temporary folder, each time with a byte limit and a
 * choice of whether symbolic links are followed. The fixture creates the folder with one four-byte
 * file, which the tests read directly or through a link, and removes everything afterwards.
 * Refusals are checked through the path and the reason in the error message.
 */
#include "base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace tallyhop {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the string must be writable and is copied to
        // m_root only afterwards.
        std::string pattern = (fs::temp_directory_path() / "regular-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::ofstream(m_root / "target") << "kept";
    }
    void TearDown() override {
        // With an error_code, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path m_root;
};

TEST_F(RegularFileTest, ReadsARegularFileWithinItsBound) {
    const std::string path = m_root / "target";
    // The limit is inclusive: the four bytes of "kept" pass with 4, while the five of "12345" are
    // refused below.
    auto text = read_regular_file(path, 4, FileLinks::refuse);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, "kept");
    std::ofstream(m_root / "empty").close();
    // An empty file is a successful read of no bytes, not an error.
    auto empty = read_regular_file(m_root / "empty", 4, FileLinks::refuse);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, "");
}

// Whatever stands in the file's place is refused at once; none of these blocks or is read.
TEST_F(RegularFileTest, RefusesWhatIsNotARegularFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        FileLinks links;
        const char* reason;
    };
    // A reader that skipped the type check could wait on the fifo for a writer, or read /dev/zero
    // without reaching an end.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, FileLinks::refuse, "No such file"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         FileLinks::follow, "not a regular file"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, FileLinks::follow,
         "not a regular file"},
        {"link", [this](const fs::path& p) { fs::create_symlink(m_root / "target", p); },
         FileLinks::refuse, "a symbolic link is not followed"},
        {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         FileLinks::follow, "not a regular file"},
        {"too large", [](const fs::path& p) { std::ofstream(p) << "12345"; }, FileLinks::refuse,
         "larger than 4 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_root / c.name;
        // A failed assertion inside make leaves only that lambda, so the loop body still goes on
        // to the read.
        c.make(path);
        auto text = read_regular_file(path, 4, c.links);
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().message.find("cannot read " + path.string() + ": "),
                  std::string::npos)
            << text.error().message;
        EXPECT_NE(text.error().message.find(c.reason), std::string::npos) << text.error().message;
    }
}

TEST_F(RegularFileTest, FollowsALinkOnlyWhenAsked) {
    const fs::path link = m_root / "link";
    fs::create_symlink(m_root / "target", link);
    auto text = read_regular_file(link, 16, FileLinks::follow);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, "kept");
}

}  // namespace
}  // namespace tallyhop
