#include "base/private_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tallyhop {
namespace {

namespace fs = std::filesystem;

// A temporary folder, removed afterwards.
class PrivateDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "private-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static unsigned mode_of(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
    static void write_file(const fs::path& path, unsigned mode) {
        std::ofstream(path) << "x";
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    fs::path m_root;
};

TEST_F(PrivateDirectoryTest, CreatesMissingFoldersOwnerOnly) {
    const fs::path folder = m_root / "share" / "tallyhop";
    ASSERT_TRUE(make_private_directory(folder.string()));
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(m_root / "share"), 0700u);
    // A second call finds it and changes nothing.
    ASSERT_TRUE(make_private_directory(folder.string()));
    EXPECT_EQ(mode_of(folder), 0700u);
}

// A folder left readable by an earlier version: the folder, its sub-folders and files lose every
// group and other bit; owner bits stay; a link is not followed out of the folder.
TEST_F(PrivateDirectoryTest, TightensAnExistingFolderAndEverythingInside) {
    const fs::path folder = m_root / "tallyhop";
    const fs::path outside = m_root / "outside.txt";
    fs::create_directories(folder / "storage");
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder / "storage").c_str(), 0775), 0);
    write_file(folder / "cookies.sqlite", 0644);
    write_file(folder / "storage" / "local.sqlite", 0666);
    write_file(folder / "run.sh", 0755);
    write_file(folder / "owner-only", 0400);
    write_file(outside, 0644);
    fs::create_symlink(outside, folder / "link");

    ASSERT_TRUE(make_private_directory(folder.string()));

    const struct {
        fs::path path;
        unsigned mode;
    } expected[] = {
        {folder, 0700},
        {folder / "storage", 0700},
        {folder / "cookies.sqlite", 0600},
        {folder / "storage" / "local.sqlite", 0600},
        {folder / "run.sh", 0700},
        {folder / "owner-only", 0400},
        {outside, 0644},
    };
    for (const auto& entry : expected) {
        EXPECT_EQ(mode_of(entry.path), entry.mode) << entry.path;
    }
}

TEST_F(PrivateDirectoryTest, RefusesWhatCannotBeAPrivateFolder) {
    write_file(m_root / "file", 0644);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {(m_root / "file").string(),
         "cannot make the folder " + (m_root / "file").string() + " private: not a folder"},
        {(m_root / "file" / "below").string(),
         "cannot make the folder " + (m_root / "file" / "below").string() +
             " private: " + (m_root / "file" / "below").string() + ": Not a directory"},
        {"relative/tallyhop",
         "cannot make the folder relative/tallyhop private: not an absolute path"},
        {"", "cannot make the folder  private: not an absolute path"},
    };
    for (const auto& c : cases) {
        auto made = make_private_directory(c.path);
        ASSERT_FALSE(made) << c.path;
        EXPECT_EQ(made.error().message, c.message);
    }
    // Nothing was changed on the way.
    EXPECT_EQ(mode_of(m_root / "file"), 0644u);
    EXPECT_FALSE(fs::exists("relative"));
}

// A symbolic link planted in the folder's place (to a folder of the user's, to nothing, or to a
// link) is refused and never followed: nothing at its target changes, and no folder is made.
TEST_F(PrivateDirectoryTest, RefusesALinkInTheFolderPlaceAndChangesNothing) {
    const fs::path documents = m_root / "documents";
    fs::create_directories(documents / "shared");
    ASSERT_EQ(::chmod(documents.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((documents / "shared").c_str(), 0775), 0);
    write_file(documents / "report.txt", 0644);
    fs::create_symlink(documents, m_root / "to-documents");
    fs::create_symlink(m_root / "missing", m_root / "to-nothing");
    fs::create_symlink(m_root / "to-documents", m_root / "to-link");

    for (const char* name : {"to-documents", "to-nothing", "to-link"}) {
        const fs::path link = m_root / name;
        auto made = make_private_directory(link.string());
        ASSERT_FALSE(made) << name;
        EXPECT_EQ(made.error().message,
                  "cannot make the folder " + link.string() +
                      " private: it is a symbolic link to " + fs::read_symlink(link).string() +
                      ", which Tallyhop does not follow; put the folder itself in its place, or "
                      "remove the link");
        // Also at the end of a run, when the folders are tightened again.
        EXPECT_FALSE(make_private_directory(link.string())) << name;
        EXPECT_TRUE(fs::is_symlink(link)) << name;
    }
    EXPECT_EQ(mode_of(documents), 0755u);
    EXPECT_EQ(mode_of(documents / "shared"), 0775u);
    EXPECT_EQ(mode_of(documents / "report.txt"), 0644u);
    EXPECT_FALSE(fs::exists(m_root / "missing"));
}

// A file hard-linked into the folder keeps its bits, wherever its other names are; links inside
// the folder lead nowhere.
TEST_F(PrivateDirectoryTest, LeavesHardLinkedFilesAndLinkedFoldersAlone) {
    const fs::path folder = m_root / "tallyhop";
    const fs::path outside = m_root / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside / "inner");
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((outside / "inner").c_str(), 0775), 0);
    write_file(outside / "notes.txt", 0644);
    write_file(outside / "inner" / "deep.txt", 0664);
    fs::create_hard_link(outside / "notes.txt", folder / "planted.txt");
    fs::create_symlink(outside, folder / "linked-folder");
    write_file(folder / "own.txt", 0644);

    ASSERT_TRUE(make_private_directory(folder.string()));

    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder / "own.txt"), 0600u);
    EXPECT_EQ(mode_of(outside / "notes.txt"), 0644u);
    EXPECT_EQ(mode_of(outside / "inner"), 0775u);
    EXPECT_EQ(mode_of(outside / "inner" / "deep.txt"), 0664u);
    EXPECT_TRUE(fs::is_symlink(folder / "linked-folder"));
}

}  // namespace
}  // namespace tallyhop
