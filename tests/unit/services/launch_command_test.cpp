#include "services/opener/launch_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tallyhop::services::opener {
namespace {

namespace fs = std::filesystem;
using build::TargetOs;
using Command = std::vector<std::string>;

const LaunchPrograms mac_programs{"/usr/bin/open", "/usr/bin/open"};
const LaunchPrograms linux_programs{"/usr/bin/xdg-open", "/usr/bin/gtk-launch"};

constexpr TargetKind address = TargetKind::address;
constexpr TargetKind path = TargetKind::path;

TEST(LaunchCommand, DefaultHandlerFormByTargetOs) {
    struct Case {
        TargetOs os;
        TargetKind kind;
        std::string target;
        Command command;
    };
    const std::vector<Case> cases = {
        {TargetOs::macos,
         address,
         "https://example.org/",
         {"/usr/bin/open", "--", "https://example.org/"}},
        {TargetOs::macos, path, "-a", {"/usr/bin/open", "--", "-a"}},
        {TargetOs::macos, path, "mailto:x", {"/usr/bin/open", "--", "mailto:x"}},
        // xdg-open takes no "--": the target alone.
        {TargetOs::gnu_linux,
         address,
         "https://example.org/a b",
         {"/usr/bin/xdg-open", "https://example.org/a b"}},
        {TargetOs::gnu_linux,
         address,
         "mailto:a@example.org",
         {"/usr/bin/xdg-open", "mailto:a@example.org"}},
        // What would be an option, and a relative path that would be an address, go as paths.
        {TargetOs::gnu_linux, address, "--help", {"/usr/bin/xdg-open", "./--help"}},
        {TargetOs::gnu_linux, path, "-", {"/usr/bin/xdg-open", "./-"}},
        {TargetOs::gnu_linux, path, "mailto:x", {"/usr/bin/xdg-open", "./mailto:x"}},
        {TargetOs::gnu_linux, path, "docs/a.pdf", {"/usr/bin/xdg-open", "./docs/a.pdf"}},
        {TargetOs::gnu_linux, path, "/home/u/-x.pdf", {"/usr/bin/xdg-open", "/home/u/-x.pdf"}},
        {TargetOs::gnu_linux, path, "", {"/usr/bin/xdg-open", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(default_handler_command(c.os == TargetOs::macos ? mac_programs : linux_programs,
                                          c.target, c.kind, c.os),
                  c.command)
            << c.target;
    }
}

TEST(LaunchCommand, NamedApplicationFormByTargetOs) {
    struct Case {
        TargetOs os;
        TargetKind kind;
        std::string application;
        std::string target;
        Command command;
    };
    const std::vector<Case> cases = {
        {TargetOs::macos,
         address,
         "Safari",
         "https://x.test/",
         {"/usr/bin/open", "-a", "Safari", "--", "https://x.test/"}},
        {TargetOs::gnu_linux,
         address,
         "firefox-esr",
         "https://x.test/",
         {"/usr/bin/gtk-launch", "firefox-esr.desktop", "https://x.test/"}},
        {TargetOs::gnu_linux,
         path,
         "org.gnome.Evince.desktop",
         "-doc.pdf",
         {"/usr/bin/gtk-launch", "org.gnome.Evince.desktop", "./-doc.pdf"}},
        {TargetOs::gnu_linux,
         path,
         "org.gnome.Evince",
         "/tmp/doc.pdf",
         {"/usr/bin/gtk-launch", "org.gnome.Evince.desktop", "/tmp/doc.pdf"}},
    };
    for (const auto& c : cases) {
        auto command =
            named_application_command(c.os == TargetOs::macos ? mac_programs : linux_programs,
                                      c.application, c.target, c.kind, c.os);
        ASSERT_TRUE(command) << command.error().message;
        EXPECT_EQ(*command, c.command);
    }
}

TEST(LaunchCommand, DesktopFileIdsThatCouldMeanSomethingElseAreRefused) {
    const std::map<std::string, std::string> refused = {
        {"", "is empty"},
        {".desktop", "is empty"},
        {"-a", "begins with \"-\""},
        {"--help.desktop", "begins with \"-\""},
        {"../../bin/sh", "holds \"/\""},
        {"/usr/share/applications/x.desktop", "holds \"/\""},
        {"a\nb", "holds a control character"},
    };
    for (const auto& [name, why] : refused) {
        auto id = desktop_file_id(name);
        ASSERT_FALSE(id) << name;
        EXPECT_NE(id.error().message.find(why), std::string::npos) << id.error().message;
        EXPECT_FALSE(named_application_command(linux_programs, name, "https://x.test/", address,
                                               TargetOs::gnu_linux));
    }
    EXPECT_EQ(desktop_file_id("a\nb").error().message,
              "not an application's desktop file id: \"a\\nb\" holds a control character");
    // macOS names applications as `open -a` does; the name follows "-a", never read as a path.
    EXPECT_TRUE(
        named_application_command(mac_programs, "Visual Studio Code", "x", path, TargetOs::macos));
}

TEST(LaunchCommand, FailedLaunchesAreToldOnLinuxOnly) {
    EXPECT_TRUE(reports_failed_launches(TargetOs::gnu_linux));
    EXPECT_FALSE(reports_failed_launches(TargetOs::macos));
    EXPECT_EQ(launch_failure_prefix("https://x.test/a\nb"),
              "tallyhop: could not open https://x.test/a\\nb: ");
    const std::string prefix = launch_failure_prefix("https://x.test/" + std::string(5000, 'a'));
    EXPECT_LT(prefix.size(), 260u);
    EXPECT_TRUE(prefix.ends_with("...: ")) << prefix;
}

TEST(LaunchCommand, RendersTheCommandLineQuoted) {
    EXPECT_EQ(render_command_line({"/usr/bin/gtk-launch", "a.desktop", "https://x.test/\"q\""}),
              R"("/usr/bin/gtk-launch" "a.desktop" "https://x.test/\"q\"")");
}

class DesktopFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "desktop-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    void install(const fs::path& relative) {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << "[Desktop Entry]\n";
    }
    std::optional<std::string> find(std::string_view id,
                                    std::map<std::string, std::string> environment) const {
        return find_desktop_file(id, [&](std::string_view name) -> std::optional<std::string> {
            auto found = environment.find(std::string(name));
            if (found == environment.end()) {
                return std::nullopt;
            }
            return found->second;
        });
    }
    std::string at(const fs::path& relative) const { return (m_root / relative).string(); }

    fs::path m_root;
};

TEST_F(DesktopFileTest, LooksInTheDataFoldersInOrder) {
    install("home/applications/browser.desktop");
    install("system/applications/browser.desktop");
    install("system/applications/viewer.desktop");
    install("system/applications/kde/app-one.desktop");
    const std::map<std::string, std::string> env = {{"XDG_DATA_HOME", at("home")},
                                                    {"XDG_DATA_DIRS", "relative:" + at("system")}};
    EXPECT_EQ(find("browser.desktop", env), at("home/applications"));
    EXPECT_EQ(find("viewer.desktop", env), at("system/applications"));
    // "kde-app-one.desktop" is applications/kde/app-one.desktop.
    EXPECT_EQ(find("kde-app-one.desktop", env), at("system/applications"));
    EXPECT_EQ(find("missing.desktop", env), std::nullopt);
    EXPECT_EQ(find("kde.desktop", env), std::nullopt);

    // Without XDG_DATA_HOME: ~/.local/share.
    install("user/.local/share/applications/mine.desktop");
    EXPECT_EQ(find("mine.desktop", {{"HOME", at("user")}, {"XDG_DATA_DIRS", at("system")}}),
              at("user/.local/share/applications"));
}

}  // namespace
}  // namespace tallyhop::services::opener
