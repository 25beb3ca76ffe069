#include "services/opener/system_opener.h"

#include "config/build_settings.h"

#include <gtest/gtest.h>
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

// A temporary folder with a launcher script that records how it was started.
class SystemOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "opener-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_launcher = m_dir / "launcher.sh";
        m_record = m_dir / "record.txt";
        std::ofstream script(m_launcher);
        // The descriptors are compared with the null device (same file: -ef) before any
        // redirection of the script's own; /dev/fd is on macOS and Linux alike.
        script << "#!/bin/sh\n"
               << "fds=''\n"
               << "for fd in 0 1 2; do\n"
               << "  what=other; [ /dev/fd/$fd -ef /dev/null ] && what=/dev/null\n"
               << "  fds=\"${fds}fd$fd $what\\n\"\n"
               << "done\n"
               << "out='" << m_record.string() << "'\n"
               << "{\n"
               << "  echo \"ppid $(ps -o ppid= -p $$ | tr -d ' ')\"\n"
               << "  echo \"sid $(ps -o sid= -p $$ | tr -d ' ')\"\n"
               << "  echo \"pid $$\"\n"
               << "  printf '%b' \"$fds\"\n"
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
        std::ifstream in(m_record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_dir;
    fs::path m_launcher;
    fs::path m_record;
};

TEST_F(SystemOpenerTest, StartsTheLauncherDetachedWithNullStdio) {
    SystemOpener opener(m_launcher.string());
    auto started = opener.open("https://example.com/a?b=c");
    ASSERT_TRUE(started.has_value()) << started.error().message;

    std::string record = wait_for_record();
    EXPECT_EQ(record.find("ppid " + std::to_string(::getpid()) + "\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("fd0 /dev/null\nfd1 /dev/null\nfd2 /dev/null\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("arg --\narg https://example.com/a?b=c\n"), std::string::npos) << record;
    // setsid made it the leader of a session of its own.
    auto pid_at = record.find("pid ", record.find("sid "));
    auto sid_at = record.find("sid ");
    ASSERT_NE(pid_at, std::string::npos);
    std::string sid = record.substr(sid_at + 4, record.find('\n', sid_at) - sid_at - 4);
    std::string pid = record.substr(pid_at + 4, record.find('\n', pid_at) - pid_at - 4);
    EXPECT_EQ(sid, pid) << record;
    EXPECT_NE(sid, std::to_string(::getsid(0)));
}

TEST_F(SystemOpenerTest, ReportsTheSystemErrorWhenTheLauncherCannotStart) {
    SystemOpener missing((m_dir / "no-such-launcher").string());
    auto started = missing.open("https://example.com/");
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error().message, "No such file or directory");

    fs::permissions(m_launcher, fs::perms::owner_read);
    auto denied = SystemOpener(m_launcher.string()).open("https://example.com/");
    ASSERT_FALSE(denied.has_value());
    EXPECT_EQ(denied.error().message, "Permission denied");
}

TEST_F(SystemOpenerTest, RunAndWaitGivesTheExitStatus) {
    SystemOpener opener(m_launcher.string());
    auto status = opener.run_and_wait({"-a", "Browser", "--", "https://example.com/"});
    ASSERT_TRUE(status.has_value()) << status.error().message;
    EXPECT_EQ(*status, 0);
    std::string record = wait_for_record();
    EXPECT_NE(record.find("ppid " + std::to_string(::getpid()) + "\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("fd1 /dev/null\n"), std::string::npos) << record;
    EXPECT_NE(record.find("arg -a\narg Browser\narg --\narg https://example.com/\n"),
              std::string::npos)
        << record;

    ::setenv("EXIT_WITH", "3", 1);
    auto failed = opener.run_and_wait({"--", "x"});
    ::unsetenv("EXIT_WITH");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, 3);

    auto missing = SystemOpener((m_dir / "gone").string()).run_and_wait({"--", "x"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message, "No such file or directory");
}

}  // namespace
}  // namespace tallyhop::services::opener

namespace tallyhop::services::opener {
namespace {

TEST(SystemOpener, UsesTheBuildsLauncher) {
#ifdef TALLYHOP_TEST_BUILD
    ::setenv("TALLYHOP_TEST_LAUNCHER", "/tmp/recording-launcher", 1);
    EXPECT_EQ(SystemOpener().launcher(), "/tmp/recording-launcher");
    ::unsetenv("TALLYHOP_TEST_LAUNCHER");
#endif
    EXPECT_EQ(SystemOpener().launcher(), build::launcher);
}

}  // namespace
}  // namespace tallyhop::services::opener
