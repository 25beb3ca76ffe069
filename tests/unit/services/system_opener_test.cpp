#include "services/opener/system_opener.h"

#include "config/build_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tallyhop::services::opener {
namespace {

namespace fs = std::filesystem;
using build::TargetOs;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (up to 5 s) until `path` holds a complete text ending in a newline.
std::string wait_for_text(const fs::path& path) {
    for (int i = 0; i < 500; ++i) {
        std::string text = read_text(path);
        if (!text.empty() && text.back() == '\n') {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_text(path);
}

// Standard error sent to a file for the life of the object: the lines a failed launch writes.
class CapturedStderr {
public:
    explicit CapturedStderr(const fs::path& file) : m_file(file), m_saved(::dup(2)) {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr() {
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    std::string text() const { return read_text(m_file); }
    std::string wait_line() const { return wait_for_text(m_file); }

private:
    fs::path m_file;
    int m_saved;
};

// A temporary folder with a launcher script that records how it was started, and which
// descriptors its parent holds (the watcher, on Linux).
class SystemOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "opener-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_launcher = m_dir / "launcher.sh";
        m_record = m_dir / "record.txt";
        std::ofstream script(m_launcher);
        // The signal state is read first, with built-ins alone: the shell blocks signals of its
        // own while it waits for a child. The descriptors are compared with the null device (same
        // file: -ef) before any redirection of the script's own; /dev/fd is on macOS and Linux
        // alike.
        script << "#!/bin/sh\n"
               << "signals=''\n"
               << "if [ -r /proc/$$/status ]; then\n"
               << "  while read -r key value; do\n"
               << "    case $key in SigBlk:|SigIgn:) signals=\"${signals}$key $value\\n\";; esac\n"
               << "  done < /proc/$$/status\n"
               << "fi\n"
               << "fds=''\n"
               << "for fd in 0 1 2; do\n"
               << "  what=other; [ /dev/fd/$fd -ef /dev/null ] && what=/dev/null\n"
               << "  fds=\"${fds}fd$fd $what\\n\"\n"
               << "done\n"
               << "parent=$(ps -o ppid= -p $$ | tr -d ' ')\n"
               << "out='" << m_record.string() << "'\n"
               << "{\n"
               << "  echo \"ppid $parent\"\n"
               << "  echo \"sid $(ps -o sid= -p $$ | tr -d ' ')\"\n"
               << "  echo \"pid $$\"\n"
               << "  printf '%b' \"$fds\"\n"
               << "  [ -d /proc/$parent/fd ] && echo \"parent fds $(ls /proc/$parent/fd | tr "
                  "'\\n' ' ')\"\n"
               << "  printf '%b' \"$signals\"\n"
               << "  for a in \"$@\"; do echo \"arg $a\"; done\n"
               << "} > \"$out.tmp\"\n"
               << "mv \"$out.tmp\" \"$out\"\n"
               << "exit ${EXIT_WITH:-0}\n";
        script.close();
        fs::permissions(m_launcher, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string wait_for_record() const {
        for (int i = 0; i < 500 && !fs::exists(m_record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return read_text(m_record);
    }
    SystemOpener opener(TargetOs os) const {
        return SystemOpener({m_launcher.string(), m_launcher.string()}, os);
    }
    static std::string value_of(const std::string& record, const std::string& key) {
        auto at = record.find("\n" + key + " ");
        at = record.starts_with(key + " ") ? 0 : at + 1;
        auto start = at + key.size() + 1;
        return record.substr(start, record.find('\n', start) - start);
    }

    fs::path m_dir;
    fs::path m_launcher;
    fs::path m_record;
};

TEST_F(SystemOpenerTest, StartsTheLauncherDetachedWithNullStdioInEachFormByTargetOs) {
    for (TargetOs os : {TargetOs::gnu_linux, TargetOs::macos}) {
        fs::remove(m_record);
        auto started = opener(os).open("https://example.com/a?b=c");
        ASSERT_TRUE(started.has_value()) << started.error().message;

        std::string record = wait_for_record();
        EXPECT_NE(value_of(record, "ppid"), std::to_string(::getpid())) << record;
        EXPECT_NE(record.find("fd0 /dev/null\nfd1 /dev/null\nfd2 /dev/null\n"), std::string::npos)
            << record;
        const std::string arguments = os == TargetOs::macos
                                          ? "\narg --\narg https://example.com/a?b=c\n"
                                          : "\narg https://example.com/a?b=c\n";
        EXPECT_TRUE(record.ends_with(arguments)) << record;
        // setsid made it the leader of a session of its own.
        EXPECT_EQ(value_of(record, "sid"), value_of(record, "pid")) << record;
        EXPECT_NE(value_of(record, "sid"), std::to_string(::getsid(0)));
    }
}

TEST_F(SystemOpenerTest, TheWatcherHoldsNoneOfTheCallersDescriptors) {
    if (!fs::exists("/proc/self/fd")) {
        GTEST_SKIP() << "no /proc to list the watcher's descriptors";
    }
    // A descriptor the shell holds without close-on-exec, as a connection may be.
    int held = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(held, 0);
    auto started = opener(TargetOs::gnu_linux).open("https://example.com/");
    ::close(held);
    ASSERT_TRUE(started.has_value()) << started.error().message;
    // 0 and 1 (null), 2 (the shell's standard error), and its read end of the program's report.
    EXPECT_EQ(value_of(wait_for_record(), "parent fds"), "0 1 2 4 ");
}

TEST_F(SystemOpenerTest, OnLinuxAFailedLaunchWritesOneLineAndSuccessNone) {
    CapturedStderr captured(m_dir / "stderr.txt");
    ASSERT_TRUE(opener(TargetOs::gnu_linux).open("https://example.com/fine"));
    wait_for_record();
    fs::remove(m_record);

    ::setenv("EXIT_WITH", "3", 1);
    auto started = opener(TargetOs::gnu_linux).open("https://example.com/a\nb");
    ::unsetenv("EXIT_WITH");
    // Started is success: the status comes later, from the watcher.
    ASSERT_TRUE(started.has_value()) << started.error().message;
    EXPECT_EQ(captured.wait_line(),
              "tallyhop: could not open https://example.com/a\\nb: launcher.sh ended with exit "
              "status 3\n");

    // macOS reads nothing of the launcher.
    ::setenv("EXIT_WITH", "3", 1);
    fs::remove(m_record);
    ASSERT_TRUE(opener(TargetOs::macos).open("https://example.com/mac"));
    wait_for_record();
    ::unsetenv("EXIT_WITH");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(captured.text(),
              "tallyhop: could not open https://example.com/a\\nb: launcher.sh ended with exit "
              "status 3\n");
}

TEST_F(SystemOpenerTest, TheLauncherAndTheWatcherHaveTheSignalsOfADesktopStart) {
    if (!fs::exists("/proc/self/status")) {
        GTEST_SKIP() << "no /proc to read the launcher's signal state";
    }
    // The caller blocks SIGTERM and ignores SIGPIPE and SIGCHLD, as a program that handles its
    // signals on a thread of its own may.
    sigset_t term, saved_mask;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &term, &saved_mask);
    auto saved_pipe = ::signal(SIGPIPE, SIG_IGN);
    auto saved_child = ::signal(SIGCHLD, SIG_IGN);
    CapturedStderr captured(m_dir / "stderr.txt");
    ::setenv("EXIT_WITH", "4", 1);
    auto started = opener(TargetOs::gnu_linux).open("https://example.com/");
    ::unsetenv("EXIT_WITH");
    ::signal(SIGCHLD, saved_child);
    ::signal(SIGPIPE, saved_pipe);
    ::pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
    ASSERT_TRUE(started.has_value()) << started.error().message;

    std::string record = wait_for_record();
    EXPECT_EQ(value_of(record, "SigBlk:"), "0000000000000000") << record;
    EXPECT_EQ(value_of(record, "SigIgn:"), "0000000000000000") << record;
    // The watcher still learnt the status.
    EXPECT_EQ(
        captured.wait_line(),
        "tallyhop: could not open https://example.com/: launcher.sh ended with exit status 4\n");
}

TEST_F(SystemOpenerTest, ReportsTheSystemErrorWhenTheLauncherCannotStart) {
    const std::string missing = (m_dir / "no-such-launcher").string();
    {
        CapturedStderr captured(m_dir / "stderr.txt");
        auto started =
            SystemOpener({missing, missing}, TargetOs::gnu_linux).open("https://x.test/");
        ASSERT_FALSE(started.has_value());
        EXPECT_EQ(started.error().message, "No such file or directory");
        // Told by the caller at once; the watcher, which saw no start, adds nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(
            captured.text(),
            "tallyhop: could not open https://x.test/: cannot start no-such-launcher: No such "
            "file or directory\n");

        fs::permissions(m_launcher, fs::perms::owner_read);
        auto denied = opener(TargetOs::gnu_linux).open("https://example.com/");
        ASSERT_FALSE(denied.has_value());
        EXPECT_EQ(denied.error().message, "Permission denied");
        fs::permissions(m_launcher, fs::perms::owner_all);
    }

    auto on_mac = SystemOpener({missing, missing}, TargetOs::macos).open("https://example.com/");
    ASSERT_FALSE(on_mac.has_value());
    EXPECT_EQ(on_mac.error().message, "No such file or directory");
}

TEST_F(SystemOpenerTest, OpenWithRunsTheNamedApplicationsLauncherAndWaits) {
    // On Linux the desktop file must be installed where the desktop looks.
    fs::create_directories(m_dir / "data" / "applications");
    std::ofstream(m_dir / "data" / "applications" / "viewer.desktop") << "[Desktop Entry]\n";
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    auto opened = opener(TargetOs::gnu_linux).open_with("-file.pdf", "viewer");
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    // Waited for: the record is there already, and the launcher was the caller's child.
    std::string record = read_text(m_record);
    EXPECT_EQ(value_of(record, "ppid"), std::to_string(::getpid())) << record;
    EXPECT_NE(record.find("fd1 /dev/null\n"), std::string::npos) << record;
    EXPECT_TRUE(record.ends_with("\narg viewer.desktop\narg ./-file.pdf\n")) << record;

    auto missing = opener(TargetOs::gnu_linux).open_with("https://x.test/", "other");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "no application \"other.desktop\" is installed (no other.desktop in the applications "
              "folders)");
    ::unsetenv("XDG_DATA_HOME");

    auto bad = opener(TargetOs::gnu_linux).open_with("https://x.test/", "-e");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message,
              "not an application's desktop file id: \"-e\" begins with \"-\"");

    ::setenv("EXIT_WITH", "3", 1);
    auto failed = opener(TargetOs::macos).open_with("https://x.test/", "Safari");
    ::unsetenv("EXIT_WITH");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message,
              "Launcher \"" + m_launcher.string() +
                  "\" \"-a\" \"Safari\" \"--\" \"https://x.test/\" failed with exit status: 3");

    const std::string gone = (m_dir / "gone").string();
    auto not_started = SystemOpener({gone, gone}, TargetOs::macos).open_with("x", "Safari");
    ASSERT_FALSE(not_started);
    EXPECT_EQ(not_started.error().message, "No such file or directory");
}

TEST(SystemOpener, UsesTheBuildsLaunchers) {
#ifdef TALLYHOP_TEST_BUILD
    ::setenv("TALLYHOP_TEST_LAUNCHER", "/tmp/recording-launcher", 1);
    EXPECT_EQ(SystemOpener().programs().default_handler, "/tmp/recording-launcher");
    ::unsetenv("TALLYHOP_TEST_LAUNCHER");
#endif
    EXPECT_EQ(SystemOpener().programs().default_handler, build::launcher);
    EXPECT_EQ(SystemOpener().programs().named_application,
              build::target_os == TargetOs::macos ? build::launcher : build::application_launcher);
}

}  // namespace
}  // namespace tallyhop::services::opener
