/*
 * Drives the app, path, image and resources services through their commands, and checks the bundle
 * type lookup directly. A command name and a JSON body become a TestCall, which runs against the
 * service and yields JSON text with an error flag. The app, image and resources services of a test
 * share one resource table, so an id handed out by one can be read or closed through another. Path
 * results come from an environment built in the test, not from the machine's own variables.
 */
#include "services/core/app_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/task_runner.h"
#include "service_test_support.h"
#include "services/core/bundle_type.h"
#include "services/core/image_service.h"
#include "services/core/path_service.h"
#include "services/resource_table.h"

namespace tallyhop::services {
namespace {

using test::TestCall;

class CoreServicesTest : public ::testing::Test {
protected:
    test::Answer call(Service& service, std::string command, nlohmann::json body = {}) {
        // A default body is JSON null, which is turned into an empty object so that commands
        // without arguments still get an object.
        TestCall c(std::string(service.name()), std::move(command),
                   body.is_null() ? nlohmann::json::object() : std::move(body));
        return c.run(service);
    }

    TaskRunner tasks{2};
    // The framework builds a new fixture for each test, so the table starts empty and its size can
    // be checked at the end.
    ResourceTable resources;
};

TEST_F(CoreServicesTest, AppServiceAnswersItsOwnData) {
    // Two pixels by one at four bytes each, so 8 bytes, matching the icon's stated width and
    // height.
    const std::vector<std::uint8_t> pixels(2 * 1 * 4, 7);
    AppService app(
        tasks, resources,
        AppFacts{"Tallyhop", "1.0.0", "app.tallyhop.desktop", config::WindowIcon{pixels, 2, 1}},
        {});
    struct Case {
        std::string command;
        // Compared as raw JSON text, which is why expected strings carry their own quotes.
        std::string json;
    };
    const std::vector<Case> cases{
        {"name", "\"Tallyhop\""},
        {"version", "\"1.0.0\""},
        {"tallyhop_version", "\"1.0.0\""},
        {"identifier", "\"app.tallyhop.desktop\""},
        {"bundle_type", "\"app\""},
        {"supports_multiple_windows", "true"},
        {"fetch_data_store_identifiers", "[]"},
        {"app_show", "null"},
    };
    for (const auto& c : cases) {
        auto answer = call(app, c.command);
        EXPECT_FALSE(answer.error) << c.command;
        EXPECT_EQ(answer.json, c.json) << c.command;
    }
    // These names get the ordinary answer for an unknown command, with the name in the message.
    for (const char* unknown : {"register_listener", "remove_listener"}) {
        EXPECT_EQ(call(app, unknown).value(), std::string("Command ") + unknown + " not found");
    }
    EXPECT_TRUE(call(app, "set_app_theme", {{"theme", "sepia"}}).error);
    EXPECT_EQ(call(app, "set_app_theme", {{"theme", "dark"}}).json, "null");

    // The answer is a resource id rather than pixels. The image service can look it up only
    // because it was given the same table.
    auto icon = call(app, "default_window_icon");
    ASSERT_FALSE(icon.error) << icon.json;
    ImageService images(tasks, resources);
    EXPECT_EQ(call(images, "size", {{"rid", icon.value()}}).value(),
              (nlohmann::json{{"width", 2}, {"height", 1}}));
}

TEST_F(CoreServicesTest, BundleTypeMarker) {
    EXPECT_EQ(bundle_type(), "app");
    EXPECT_EQ(bundle_type_from_marker("deb"), "deb");
    EXPECT_EQ(bundle_type_from_marker("appimage"), "appimage");
    // Only the markers it knows come back unchanged; another name or an empty one falls back to
    // "app".
    EXPECT_EQ(bundle_type_from_marker("dmg"), "app");
    EXPECT_EQ(bundle_type_from_marker(""), "app");
}

TEST_F(CoreServicesTest, PathCommands) {
    DirectoryEnvironment env;
    // With just these two variables set, the Linux config folder comes from XDG_CONFIG_HOME while
    // the cache falls back to .cache under HOME. The macOS folders use HOME alone.
    env.getenv = [](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME") {
            return "/home/u";
        }
        if (name == "XDG_CONFIG_HOME") {
            return "/cfg";
        }
        return std::nullopt;
    };
    env.identifier = "app.tallyhop.desktop";
    // The system's own folders, in both flavours whichever the build is.
    env.executable_path = "/Applications/Tallyhop.app/Contents/MacOS/Tallyhop";
    struct Folders {
        build::TargetOs target_os;
        std::string app_config;
        std::string cache;
        std::string resource;
    };
    // The identifier is appended to AppConfig but not to Cache. Resource is the executable's own
    // folder on Linux, and on macOS the Resources folder beside MacOS.
    for (const Folders& f : std::vector<Folders>{
             {build::TargetOs::gnu_linux, "/cfg/app.tallyhop.desktop", "/home/u/.cache",
              "/Applications/Tallyhop.app/Contents/MacOS"},
             {build::TargetOs::macos, "/home/u/Library/Application Support/app.tallyhop.desktop",
              "/home/u/Library/Caches", "/Applications/Tallyhop.app/Contents/Resources"},
         }) {
        env.target_os = f.target_os;
        PathService flavour(tasks, env);
        EXPECT_EQ(call(flavour, "resolve_directory", {{"directory", "AppConfig"}}).value(),
                  f.app_config);
        EXPECT_EQ(call(flavour, "resolve_directory", {{"directory", "Cache"}}).value(), f.cache);
        EXPECT_EQ(call(flavour, "resolve_directory", {{"directory", "Resource"}}).value(),
                  f.resource);
        // Runtime has no fallback: with no variable for it the command fails in both flavours.
        EXPECT_TRUE(call(flavour, "resolve_directory", {{"directory", "Runtime"}}).error);
    }
    // The loop left the macOS flavour in env, so it is set back before the service for the
    // remaining cases is built.
    env.target_os = build::TargetOs::gnu_linux;
    PathService path(tasks, env);
    struct Case {
        std::string command;
        nlohmann::json body;
        nlohmann::json result;
    };
    // An absolute part restarts resolve, so "/a" and "/x/./y" give "/x/y", whereas join only
    // strings parts together: "a", "/b", "c" give "a/b/c". Leading ".." steps survive in a
    // relative path but vanish at the root, and an empty path becomes ".". A leading dot does not
    // start an extension, so ".profile" has none. basename ignores a trailing slash and drops the
    // dot even when ext is given without it.
    const std::vector<Case> cases{
        {"resolve_directory", {{"directory", "Home"}, {"path", "a/../b"}}, "/home/u/b"},
        {"resolve", {{"paths", {"/a", "b", "../c"}}}, "/a/c"},
        {"resolve", {{"paths", {"/a", "/x/./y"}}}, "/x/y"},
        {"normalize", {{"path", "a//b/./../c/"}}, "a/c"},
        {"normalize", {{"path", "../../a"}}, "../../a"},
        {"normalize", {{"path", "/../a"}}, "/a"},
        {"normalize", {{"path", ""}}, "."},
        {"join", {{"paths", {"a", "/b", "c"}}}, "a/b/c"},
        {"dirname", {{"path", "/a/b/c.txt"}}, "/a/b"},
        {"dirname", {{"path", "/a"}}, "/"},
        {"dirname", {{"path", "a"}}, "."},
        {"extname", {{"path", "/a/b.tar.gz"}}, "gz"},
        {"extname", {{"path", "/a/.profile"}}, ""},
        {"basename", {{"path", "/a/b.txt"}}, "b.txt"},
        {"basename", {{"path", "/a/b.txt/"}, {"ext", ".txt"}}, "b"},
        {"basename", {{"path", "/a/b.txt"}, {"ext", "txt"}}, "b"},
        {"is_absolute", {{"path", "/a"}}, true},
        {"is_absolute", {{"path", "a"}}, false},
    };
    for (const auto& c : cases) {
        auto answer = call(path, c.command, c.body);
        EXPECT_FALSE(answer.error) << c.command << " " << c.body.dump() << ": " << answer.json;
        EXPECT_EQ(answer.value(), c.result) << c.command << " " << c.body.dump();
    }
    // A name outside the known set is an argument error that quotes the name, unlike Runtime,
    // which is known but can't be resolved here.
    EXPECT_EQ(call(path, "resolve_directory", {{"directory", "Nowhere"}}).value(),
              "invalid args `directory` for command `resolve_directory`: unknown base directory "
              "`Nowhere`");
    EXPECT_TRUE(call(path, "resolve_directory", {{"directory", "Runtime"}}).error);
    // paths must be a list; a lone string is not taken as a list of one.
    EXPECT_TRUE(call(path, "join", {{"paths", "a"}}).error);

    auto script = path.page_script();
    EXPECT_NE(script.find("sep: \"/\", delimiter: \":\""), std::string::npos) << script;
    EXPECT_NE(script.find("window[\"__TALLYHOP__\"].plugins"), std::string::npos) << script;
}

TEST_F(CoreServicesTest, ImagesAndResources) {
    ImageService images(tasks, resources);
    ResourcesService closer(tasks, resources);
    // One pixel needs exactly four bytes, so the three bytes tried below are refused.
    auto rid = call(images, "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
    ASSERT_FALSE(rid.error) << rid.json;
    EXPECT_EQ(call(images, "rgba", {{"rid", rid.value()}}).json, "[1,2,3,4]");
    EXPECT_TRUE(call(images, "new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}).error);
    EXPECT_TRUE(call(images, "from_bytes", {{"bytes", {1}}}).error);
    EXPECT_EQ(call(closer, "close", {{"rid", rid.value()}}).json, "null");
    // Closing removed the entry, so the id is invalid for every later use, including a second
    // close.
    EXPECT_EQ(call(images, "size", {{"rid", rid.value()}}).value(),
              "resource id " + rid.json + " is invalid");
    EXPECT_TRUE(call(closer, "close", {{"rid", rid.value()}}).error);
    // Zero also shows that the two failed creations left nothing behind in the table.
    EXPECT_EQ(resources.size(), 0u);
}

}  // namespace
}  // namespace tallyhop::services
