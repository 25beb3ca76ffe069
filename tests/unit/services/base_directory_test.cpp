// The user folders from the desktop's user-dirs.dirs: read when it is a file or a link to one,
// and never waited on when something else stands in its place.
#include "services/base_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tallyhop::services {
namespace {

namespace fs = std::filesystem;

// Runs the resolver on a real temporary folder, so links, pipes and directories behave as the file
// system has them.
class UserDirsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so it needs a writable string, and m_root takes the
        // name only afterwards.
        std::string pattern = ::testing::TempDir() + "user-dirs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "config");
        m_env.getenv = [this](std::string_view name) -> std::optional<std::string> {
            if (name == "HOME") {
                return "/home/u";
            }
            if (name == "XDG_CONFIG_HOME") {
                return (m_root / "config").string();
            }
            return std::nullopt;
        };
        // Set explicitly so that the result doesn't depend on the system the test is built for.
        m_env.target_os = build::TargetOs::gnu_linux;
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path file() const { return m_root / "config" / "user-dirs.dirs"; }
    // Folds success and failure into one string, so a test can tell an error by its prefix.
    std::string music() const {
        auto folder = resolve_base_directory(BaseDirectory::audio, m_env);
        return folder ? *folder : "error: " + folder.error().message;
    }

    fs::path m_root;
    DirectoryEnvironment m_env;
};

TEST_F(UserDirsTest, ReadsTheFileOrALinkToIt) {
    std::ofstream(m_root / "dotfiles") << "# written by xdg-user-dirs-update\n"
                                       << "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n";
    fs::copy_file(m_root / "dotfiles", file());
    EXPECT_EQ(music(), "/home/u/Tunes");
    // The copy has to go first, since create_symlink fails on a path that exists.
    fs::remove(file());
    fs::create_symlink(m_root / "dotfiles", file());
    EXPECT_EQ(music(), "/home/u/Tunes");
}

TEST_F(UserDirsTest, AnythingButAFileMeansNoUserFolder) {
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(music().rfind("error: ", 0), 0u) << music();
    fs::remove(file());
    fs::create_directory(file());
    EXPECT_EQ(music().rfind("error: ", 0), 0u) << music();
}

}  // namespace
}  // namespace tallyhop::services
