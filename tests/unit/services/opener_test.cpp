#include "services/opener/opener_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/task_runner.h"
#include "service_test_support.h"
#include "services/opener/path_scope.h"

namespace tallyhop::services::opener {
namespace {

namespace fs = std::filesystem;
using test::Answer;
using test::JsonScopes;
using test::TestCall;

// Records what the service asked of the system instead of launching anything.
class RecordingSystem : public OpenerSystem {
public:
    Result<void> open(const std::string& target, TargetKind kind) override {
        std::lock_guard lock(mutex);
        opened.push_back(target);
        kinds.push_back(kind);
        return {};
    }
    Result<void> open_with(const std::string& target, const std::string& application,
                           TargetKind kind) override {
        std::lock_guard lock(mutex);
        kinds.push_back(kind);
        launched.push_back({application, target});
        if (launch_error) {
            return make_error(*launch_error);
        }
        return {};
    }
    Result<void> reveal(const std::vector<std::string>& paths) override {
        std::lock_guard lock(mutex);
        revealed.push_back(paths);
        return {};
    }

    std::mutex mutex;
    std::vector<std::string> opened;
    std::vector<TargetKind> kinds;  // of every open and open_with, in order
    std::vector<std::vector<std::string>> launched;
    std::vector<std::vector<std::string>> revealed;
    std::optional<std::string> launch_error;
};

const nlohmann::json default_urls = nlohmann::json::array(
    {{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}});

class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DirectoryEnvironment env;
        env.getenv = [this](std::string_view name) -> std::optional<std::string> {
            if (name == "HOME") {
                return root.string();
            }
            return std::nullopt;
        };
        env.identifier = "app.tallyhop.desktop";
        ASSERT_TRUE(service.setup_with(nullptr, tasks, system, env));
        fs::create_directories(root / "docs");
        std::ofstream(root / "docs" / "a.txt") << "a";
        std::ofstream(root / "docs" / ".hidden") << "h";
    }
    void TearDown() override { fs::remove_all(root); }

    Answer call(std::string command, nlohmann::json body, nlohmann::json allow,
                nlohmann::json deny = nlohmann::json::array()) {
        auto scopes = std::make_shared<JsonScopes>();
        scopes->command_allow = std::move(allow);
        scopes->command_deny = std::move(deny);
        TestCall c("opener", std::move(command), std::move(body), scopes);
        return c.run(service);
    }

    // Asks to open `target` ("url" or "path") and checks the answer: null when it was opened,
    // otherwise the refusal that names it. True when opened.
    bool open(const std::string& kind, const std::string& target, nlohmann::json allow,
              nlohmann::json deny) {
        auto answer = call("open_" + kind, {{kind, target}}, std::move(allow), std::move(deny));
        if (answer.json == "null") {
            return true;
        }
        EXPECT_EQ(answer.value(), "Not allowed to open " + kind + " " + target);
        return false;
    }

    fs::path root = fs::temp_directory_path() / ("opener-test-" + std::to_string(::getpid()));
    TaskRunner tasks{2};
    std::shared_ptr<RecordingSystem> system = std::make_shared<RecordingSystem>();
    OpenerService service;
};

TEST_F(OpenerTest, OpenUrlUnderTheDefaultEntries) {
    EXPECT_EQ(call("open_url", {{"url", "https://example.com/a b"}}, default_urls).json, "null");
    EXPECT_EQ(call("open_url", {{"url", "ftp://example.com/file"}}, default_urls).value(),
              "Not allowed to open url ftp://example.com/file");
    EXPECT_EQ(call("open_url", {{"url", "https://x.test"}, {"with", "inAppBrowser"}}, default_urls)
                  .value(),
              "Not allowed to open url https://x.test with inAppBrowser");
    EXPECT_EQ(system->opened, std::vector<std::string>{"https://example.com/a b"});
    EXPECT_EQ(system->kinds, std::vector<TargetKind>{TargetKind::address});
    EXPECT_TRUE(system->launched.empty());
}

TEST_F(OpenerTest, AppRules) {
    const nlohmann::json any_app = {{{"url", "https://*"}, {"app", true}}};
    EXPECT_EQ(call("open_url", {{"url", "https://x.test"}, {"with", "inAppBrowser"}}, any_app).json,
              "null");
    EXPECT_EQ(system->opened, std::vector<std::string>{"https://x.test"});

    EXPECT_EQ(call("open_url", {{"url", "https://x.test"}, {"with", "Safari"}}, any_app).json,
              "null");
    ASSERT_EQ(system->launched.size(), 1u);
    EXPECT_EQ(system->launched[0], (std::vector<std::string>{"Safari", "https://x.test"}));

    const nlohmann::json safari = {{{"url", "https://*"}, {"app", "Safari"}}};
    EXPECT_TRUE(call("open_url", {{"url", "https://x.test"}, {"with", "safari"}}, safari).error);
    EXPECT_TRUE(call("open_url", {{"url", "https://x.test"}}, safari).error);
    const nlohmann::json none = {{{"url", "https://*"}, {"app", false}}};
    EXPECT_TRUE(call("open_url", {{"url", "https://x.test"}}, none).error);

    // The system's answer for a launch that failed goes back to the page as it is.
    system->launch_error = "Launcher \"/usr/bin/open\" failed with exit status: 3";
    EXPECT_EQ(call("open_url", {{"url", "https://x.test"}, {"with", "Safari"}}, safari).value(),
              *system->launch_error);
}

TEST_F(OpenerTest, DenyBeatsAllowAndPluginScopeJoins) {
    const nlohmann::json deny = {{{"url", "https://evil.test/*"}}};
    EXPECT_EQ(call("open_url", {{"url", "https://evil.test/x"}}, default_urls, deny).value(),
              "Not allowed to open url https://evil.test/x");

    auto scopes = std::make_shared<JsonScopes>();
    scopes->plugin_allow = default_urls;
    TestCall plugin_wide("opener", "open_url", {{"url", "tel:123"}}, scopes);
    EXPECT_EQ(plugin_wide.run(service).json, "null");
    EXPECT_EQ(system->opened, std::vector<std::string>{"tel:123"});
}

// A denied entry stops the address however the page writes it; allowed entries match the text
// exactly as sent, and the launcher gets that text.
TEST_F(OpenerTest, DeniedUrlEntriesMatchTheParsedUrlToo) {
    const nlohmann::json deny = {{{"url", "https://evil.example/*"}}};
    const nlohmann::json allow_good = {{{"url", "https://good.example/*"}}};
    const struct {
        const char* url;
        const nlohmann::json& allow;
        bool opened;
    } cases[] = {
        {"https://evil.example/x", default_urls, false},
        {"https://EVIL.example/x", default_urls, false},
        {"HTTPS://Evil.Example/x", default_urls, false},
        {"https://evil%2Eexample/x", default_urls, false},
        {"https://%65vil.example/x", default_urls, false},
        {"https://evil.example:443/x", default_urls, false},
        {"https://user:secret@evil.example/x", default_urls, false},
        {"https://good.example@evil.example/x", default_urls, false},
        // The host with its trailing root dot, also percent-encoded, is the same host.
        {"https://evil.example./x", default_urls, false},
        {"https://evil.example%2E/x", default_urls, false},
        {"https://evil.example%2e/x", default_urls, false},
        {"https://evil.example../x", default_urls, false},
        {"https://user@evil.example.:443/x", default_urls, false},
        {"https://evil.example.good.example/x", default_urls, true},
        {"https://good.example/evil.example/x", default_urls, true},
        {"https://good.example/x", allow_good, true},
        {"https://good.example:443/x", allow_good, false},
        {"HTTPS://GOOD.EXAMPLE/x", allow_good, false},
        {"not a url https://good.example/", allow_good, false},
    };
    std::vector<std::string> expected_opened;
    for (const auto& c : cases) {
        EXPECT_EQ(open("url", c.url, c.allow, deny), c.opened) << c.url;
        if (c.opened) {
            expected_opened.push_back(c.url);
        }
    }
    EXPECT_EQ(system->opened, expected_opened);
}

// A denied entry stops the same address in the spellings that reach it: a sub-domain glob with
// the root dot, an IPv4 address as IPv4-mapped IPv6, an exact URL with an empty fragment or with
// unreserved characters percent-encoded. Other addresses stay allowed.
TEST_F(OpenerTest, DeniedEntriesStopEverySpellingOfTheAddress) {
    const nlohmann::json deny = {{{"url", "https://*.evil.example/*"}},
                                 {{"url", "http://192.168.1.1/*"}},
                                 {{"url", "https://good.example/admin"}},
                                 {{"url", "https://good.example/a?q=1"}}};
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://a.evil.example/x", false},
        {"https://a.evil.example./x", false},
        {"https://a.evil.example%2E/x", false},
        {"https://a.b.evil.example./x", false},
        {"https://a.evil.example.example/x", true},
        {"http://192.168.1.1/x", false},
        {"http://[::ffff:192.168.1.1]/x", false},
        {"http://[::ffff:c0a8:101]/x", false},
        {"http://[0:0:0:0:0:ffff:c0a8:0101]/x", false},
        {"http://3232235777/x", false},
        {"http://[::ffff:192.168.1.2]/x", true},
        {"http://[::192.168.1.1]/x", true},  // IPv4-compatible, not mapped: another address
        {"http://[64:ff9b::c0a8:101]/x", true},
        {"https://good.example/admin", false},
        {"https://good.example/admin#", false},
        {"https://good.example/%61dmin", false},
        {"https://good.example/%61%64%6D%69%6E", false},
        {"https://good.example/%61dmin#", false},
        {"https://good.example./%61dmin#", false},
        {"https://good.example/a?q=%31", false},
        {"https://good.example/a?%71=1#", false},
        {"https://good.example/admin#top", true},
        {"https://good.example/admin/", true},
        {"https://good.example/%2561dmin", true},  // an encoded "%", not an encoded "a"
        {"https://good.example/admin%2F", true},   // "/" is reserved: decoded, it is another path
    };
    std::vector<std::string> expected_opened;
    for (const auto& c : cases) {
        EXPECT_EQ(open("url", c.url, default_urls, deny), c.opened) << c.url;
        if (c.opened) {
            expected_opened.push_back(c.url);
        }
    }
    EXPECT_EQ(system->opened, expected_opened);
}

// On a case-sensitive file system "DOCS" is another folder than "docs": an allowed entry names
// only the folder it spells; a denied entry still matches in any case.
TEST_F(OpenerTest, PathEntriesAndTheCaseOfNames) {
    fs::create_directories(root / "DOCS");
    std::ofstream(root / "DOCS" / "b.txt") << "b";
    std::ofstream(root / "docs" / "Secret.txt") << "s";
    ASSERT_TRUE(names_are_case_sensitive((root / "docs" / "a.txt").string()));
    ASSERT_TRUE(names_are_case_sensitive((root / "missing" / "123").string()));

    const nlohmann::json docs = {{{"path", "$HOME/docs/*"}}};
    const nlohmann::json everything = {{{"path", "$HOME/**"}}};
    const nlohmann::json deny_secret = {{{"path", "$HOME/DOCS/secret*"}}};
    const struct {
        fs::path path;
        const nlohmann::json& allow;
        bool opened;
    } cases[] = {
        {root / "docs" / "a.txt", docs, true},
        {root / "DOCS" / "b.txt", docs, false},
        {root / "Docs" / "missing.txt", docs, false},
        {root / "docs" / "A.TXT", docs, true},  // a name the pattern's "*" covers
        {root / "docs" / "Secret.txt", everything, false},
        {root / "DOCS" / "b.txt", everything, true},
    };
    std::vector<std::string> expected_opened;
    for (const auto& c : cases) {
        EXPECT_EQ(open("path", c.path.string(), c.allow, deny_secret), c.opened) << c.path;
        if (c.opened) {
            expected_opened.push_back(c.path.string());
        }
    }
    EXPECT_EQ(system->opened, expected_opened);
}

TEST_F(OpenerTest, MalformedEntriesAndArguments) {
    EXPECT_TRUE(call("open_url", {{"url", "https://x"}}, {{{"url", "https://[x"}}}).error);
    EXPECT_TRUE(call("open_url", {{"url", "https://x"}}, {{{"nothing", 1}}}).error);
    EXPECT_TRUE(call("open_url", {{"url", "https://x"}}, {{{"url", "*"}, {"app", 2}}}).error);
    EXPECT_EQ(
        call("open_url", nlohmann::json::object(), default_urls).value(),
        "invalid args `url` for command `open_url`: command open_url missing required key url");
    EXPECT_EQ(call("open_thing", {}, default_urls).value(), "Command open_thing not found");
    EXPECT_TRUE(system->opened.empty());
}

TEST_F(OpenerTest, OpenPath) {
    const std::string file = (root / "docs" / "a.txt").string();
    // No path entries: refused even for a path that exists.
    EXPECT_EQ(call("open_path", {{"path", file}}, default_urls).value(),
              "Not allowed to open path " + file);

    const nlohmann::json home_docs = {{{"path", "$HOME/docs/*"}}};
    EXPECT_EQ(call("open_path", {{"path", file}}, home_docs).json, "null");
    // Repeated separators and "." components are dropped before matching.
    EXPECT_EQ(call("open_path", {{"path", root.string() + "//docs/./a.txt"}}, home_docs).json,
              "null");
    // A leading dot needs a literal dot in the pattern.
    const std::string hidden = (root / "docs" / ".hidden").string();
    EXPECT_TRUE(call("open_path", {{"path", hidden}}, home_docs).error);
    EXPECT_EQ(call("open_path", {{"path", hidden}}, {{{"path", "$HOME/docs/.*"}}}).json, "null");
    // "*" does not cross "/".
    EXPECT_TRUE(call("open_path", {{"path", file}}, {{{"path", "$HOME/*"}}}).error);
    EXPECT_EQ(call("open_path", {{"path", file}}, {{{"path", "$HOME/**"}}}).json, "null");
    // Deny patterns win; "with" needs an allowed path entry whose rule accepts it.
    EXPECT_TRUE(
        call("open_path", {{"path", file}}, home_docs, {{{"path", "$HOME/**/a.txt"}}}).error);
    EXPECT_EQ(call("open_path", {{"path", file}, {"with", "Preview"}}, home_docs).value(),
              "Not allowed to open path " + file + " with Preview");
    EXPECT_EQ(call("open_path", {{"path", file}, {"with", "Preview"}},
                   {{{"path", "$HOME/docs/*"}}, {{"path", "/nowhere"}, {"app", "Preview"}}})
                  .json,
              "null");
    EXPECT_EQ(system->opened.size(), 4u);
    EXPECT_EQ(system->launched.size(), 1u);
    // Handed over as paths: a relative one is not read as an option or an address.
    EXPECT_EQ(system->kinds, std::vector<TargetKind>(5, TargetKind::path));
}

TEST_F(OpenerTest, OpenPathFollowsSymlinks) {
    const std::string link = (root / "link").string();
    fs::create_symlink(root / "docs" / "a.txt", link);
    EXPECT_TRUE(call("open_path", {{"path", link}}, {{{"path", "$HOME/l*"}}}).error);
    EXPECT_EQ(call("open_path", {{"path", link}}, {{{"path", "$HOME/docs/a.txt"}}}).json, "null");
    EXPECT_EQ(system->opened, std::vector<std::string>{link});
}

TEST_F(OpenerTest, RevealStopsAtTheFirstMissingPath) {
    const std::string file = (root / "docs" / "a.txt").string();
    auto answer = call("reveal_item_in_dir", {{"paths", {file, (root / "missing").string()}}}, {});
    EXPECT_EQ(answer.value(), "No such file or directory (os error 2)");
    EXPECT_TRUE(system->revealed.empty());

    EXPECT_EQ(
        call("reveal_item_in_dir", {{"paths", {root.string() + "/docs/../docs/a.txt"}}}, {}).json,
        "null");
    ASSERT_EQ(system->revealed.size(), 1u);
    EXPECT_EQ(system->revealed[0], std::vector<std::string>{fs::canonical(file).string()});
    EXPECT_TRUE(call("reveal_item_in_dir", {{"paths", "not a list"}}, {}).error);
}

TEST(OpenerSettings, LeadingDotSetting) {
    EXPECT_TRUE(read_opener_settings(nullptr)->require_literal_leading_dot);
    const nlohmann::json null_section = nullptr;
    EXPECT_TRUE(read_opener_settings(&null_section)->require_literal_leading_dot);
    const nlohmann::json off = {{"requireLiteralLeadingDot", false}};
    EXPECT_FALSE(read_opener_settings(&off)->require_literal_leading_dot);
    const nlohmann::json empty = nlohmann::json::object();
    EXPECT_TRUE(read_opener_settings(&empty)->require_literal_leading_dot);
    for (const nlohmann::json& bad :
         {nlohmann::json(true), nlohmann::json("x"),
          nlohmann::json{{"requireLiteralLeadingDot", "no"}}, nlohmann::json{{"other", true}}}) {
        auto settings = read_opener_settings(&bad);
        ASSERT_FALSE(settings) << bad.dump();
        EXPECT_NE(settings.error().message.find("'plugins.opener'"), std::string::npos);
    }
}

TEST(PathScope, RejoinsAndExpands) {
    EXPECT_EQ(rejoin_components("/a//b/./c/"), "/a/b/c");
    EXPECT_EQ(rejoin_components("a/./b"), "a/b");
    EXPECT_EQ(rejoin_components("/"), "/");
    DirectoryEnvironment env;
    env.getenv = [](std::string_view name) -> std::optional<std::string> {
        return name == "HOME" ? std::optional<std::string>("/home/u") : std::nullopt;
    };
    env.identifier = "app.id";
    // Each system's own data folder; the rest is the same on both.
    const std::vector<std::pair<build::TargetOs, std::string>> app_data{
        {build::TargetOs::gnu_linux, "/home/u/.local/share/app.id/x"},
        {build::TargetOs::macos, "/home/u/Library/Application Support/app.id/x"},
    };
    for (const auto& [target_os, expected] : app_data) {
        env.target_os = target_os;
        EXPECT_EQ(expand_directory_variable("$APPDATA/x", env), expected);
        EXPECT_EQ(expand_directory_variable("$HOME", env), "/home/u");
        EXPECT_EQ(expand_directory_variable("$home/x", env), "$home/x");
        EXPECT_EQ(expand_directory_variable("$RUNTIME/x", env), std::nullopt);
    }
}

}  // namespace
}  // namespace tallyhop::services::opener
