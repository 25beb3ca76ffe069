// The kept window state: its text, every way the file can be wrong (each meaning "first-start
// defaults"), the clamping to the window's limits, and the private, atomic file.
#include "platform/window_state_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

// The second state sits on both ends of the accepted range, 1 and 16384, so writing and reading
// must agree on the limits.
TEST(WindowStateFile, WrittenTextReadsBack) {
    for (const SavedWindowState state :
         {SavedWindowState{1280, 860, false}, SavedWindowState{1, 16384, true}}) {
        EXPECT_EQ(parse_window_state(format_window_state(state)), state);
    }
}

// One bad line discards the whole text; the good lines around it are not kept.
TEST(WindowStateFile, CorruptTextMeansNoState) {
    struct Case {
        std::string_view text;
        std::optional<SavedWindowState> state;
    };
    // The first two rows are accepted: comments, blank lines, spaces around the equals sign,
    // carriage returns and the unknown key "position" do no harm, and a missing "maximized" means
    // false. A repeated key is refused even if both values are valid, and 16385 is one past the
    // largest size. The row with a NUL gives its length, 23, because a view made from the bare
    // literal would end at the NUL.
    const Case cases[] = {
        {"width=1400\nheight=900\n", SavedWindowState{1400, 900, false}},
        {"# c\n\n  width = 1400 \r\nheight=900\r\nmaximized=true\nposition=3\n",
         SavedWindowState{1400, 900, true}},
        {"", std::nullopt},
        {"width=1400\n", std::nullopt},
        {"width=1400\nheight=\n", std::nullopt},
        {"width=-5\nheight=900\n", std::nullopt},
        {"width=0\nheight=900\n", std::nullopt},
        {"width=16385\nheight=900\n", std::nullopt},
        {"width=99999999999999999999\nheight=900\n", std::nullopt},
        {"width=1e3\nheight=900\n", std::nullopt},
        {"width=1400\nheight=900\nwidth=1200\n", std::nullopt},
        {"width=1400\nheight=900\nmaximized=yes\n", std::nullopt},
        {"width=1400\nheight=900\ngarbage\n", std::nullopt},
        {std::string_view("width=1400\0\nheight=900\n", 23), std::nullopt},
        {"\x89PNG\r\n\x1a\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_window_state(c.text), c.state) << c.text;
    }
}

// No maximum width is set here, so a saved 9000 by 9000 comes back as 9000 by 2000, while 100 by
// 100 is raised to the minimum, 760 by 560. With nothing saved, the window keeps its own size.
TEST(WindowStateFile, SavedSizeStaysWithinTheWindowLimits) {
    MainWindowSpec window;
    window.width = 1280;
    window.height = 860;
    window.min_width = 760;
    window.min_height = 560;
    window.max_height = 2000;
    struct Case {
        std::optional<SavedWindowState> saved;
        double width;
        double height;
        bool maximized;
    };
    const Case cases[] = {
        {std::nullopt, 1280, 860, false},
        {SavedWindowState{1500, 1000, true}, 1500, 1000, true},
        {SavedWindowState{100, 100, false}, 760, 560, false},
        {SavedWindowState{9000, 9000, false}, 9000, 2000, false},
    };
    for (const Case& c : cases) {
        const MainWindowSpec restored = with_saved_state(window, c.saved);
        EXPECT_EQ(restored.width, c.width);
        EXPECT_EQ(restored.height, c.height);
        EXPECT_EQ(restored.maximized, c.maximized);
    }
}

// Gives each test its own temporary root. The state folder two levels below it is only named, not
// made, so a save has to create both levels.
class WindowStateFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "window-state-XXXXXX";
        // mkdtemp writes the chosen name over the X's in this buffer, so the root is copied from
        // it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_folder = m_root + "/state/tallyhop";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string file() const { return m_folder + "/window-state"; }
    // Puts raw text in place without going through save_window_state. The stream is a temporary
    // that closes at the end of the statement, so the bytes are in the file before a test loads
    // it.
    void write(std::string_view text) const {
        std::filesystem::create_directories(m_folder);
        std::ofstream(file(), std::ios::binary) << text;
    }

    std::string m_root;
    std::string m_folder;
};

TEST_F(WindowStateFolder, MissingUnreadableOrOversizedFilesMeanNoState) {
    EXPECT_EQ(load_window_state(m_folder), std::nullopt);  // no folder at all
    write(std::string(5000, '#'));
    EXPECT_EQ(load_window_state(m_folder), std::nullopt);
    // The file has to go first, as a folder cannot be created over it.
    std::filesystem::remove(file());
    std::filesystem::create_directories(file());  // a folder where the file should be
    EXPECT_EQ(load_window_state(m_folder), std::nullopt);
}

// A FIFO (whose opening would wait for a writer) or a link in the file's place is not read, and
// the next save puts a regular file there without writing through the link.
TEST_F(WindowStateFolder, AFifoOrALinkInThePlaceOfTheFileIsNeitherReadNorWrittenThrough) {
    // The target holds a valid state, so a load that followed the link would return 1500 by 1000
    // instead of nothing.
    const std::string target = m_root + "/elsewhere";
    std::filesystem::create_directories(m_folder);
    std::ofstream(target) << "width=1500\nheight=1000\n";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "fifo" : "link");
        if (fifo) {
            ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(target, file());
        }
        EXPECT_EQ(load_window_state(m_folder), std::nullopt);
        ASSERT_TRUE(save_window_state(m_folder, {1600, 900, true}));
        // symlink_status looks at the entry itself; plain status would follow a remaining link and
        // report the regular file behind it.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file())));
        EXPECT_EQ(load_window_state(m_folder), (SavedWindowState{1600, 900, true}));
        // Frees the name for the next round, since a link cannot be created where something
        // already exists.
        std::filesystem::remove(file());
    }
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "width=1500\nheight=1000\n");
}

TEST_F(WindowStateFolder, SaveWritesAPrivateFileInAPrivateFolderAndReplacesTheOld) {
    // The first save makes the folders and the file; the second has to replace that file.
    ASSERT_TRUE(save_window_state(m_folder, {1500, 1000, false}));
    ASSERT_TRUE(save_window_state(m_folder, {1600, 900, true}));
    EXPECT_EQ(load_window_state(m_folder), (SavedWindowState{1600, 900, true}));

    struct stat info {};
    ASSERT_EQ(::stat(m_folder.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: owner only, with no access for
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"window-state"});
}

TEST_F(WindowStateFolder, AFolderThatCannotBeMadeIsAnErrorAndWritesNothing) {
    // A regular file takes the name the folder needs, so creating the folder fails whatever rights
    // the test runs with.
    std::filesystem::create_directories(m_root + "/state");
    std::ofstream(m_root + "/state/tallyhop") << "a file, not a folder";
    auto saved = save_window_state(m_folder, {1500, 1000, false});
    EXPECT_FALSE(saved);
    std::ifstream in(m_root + "/state/tallyhop");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a file, not a folder");
}

}  // namespace
}  // namespace tallyhop::platform
