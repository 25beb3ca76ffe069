// The authorization's decision as the dispatcher carries it out: admitted calls reach their
// service with their bare name, labels and scopes; refused ones get their answer.
#include "services/call_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "config/command_authorization.h"
#include "ipc/arguments.h"
#include "services/channel_data_service.h"

namespace tallyhop::config {
namespace {

// The result is dereferenced unchecked, so pass only text that parses.
url::Url url_of(std::string_view text) {
    return *url::parse(text);
}

// A service that records the invocations it takes and knows one command.
class RecordingService : public services::Service {
public:
    // The vector is borrowed and must outlive the service.
    RecordingService(std::string name, std::vector<ipc::Invocation>* taken)
        : m_name(std::move(name)), m_taken(taken) {}
    std::string_view name() const override { return m_name; }
    // Returning false tells the dispatcher that the command is unknown here. A call it takes is
    // recorded and never answered, so a test can tell the two apart by whether the vector grew or
    // an answer came.
    bool handle(ipc::Invocation& invocation) override {
        if (invocation.command != "open_url") {
            return false;
        }
        m_taken->push_back(invocation);
        return true;
    }

private:
    std::string m_name;
    std::vector<ipc::Invocation>* m_taken;
};

// What became of one call, so that tests can compare a refusal's message or just check that there
// was none.
struct Outcome {
    std::optional<std::string> error;  // nothing: a service took the call
};

// Joins real authorization, dispatcher and registry around a recording service, so each test only
// supplies grant tables and then makes calls.
class AuthorizationTest : public ::testing::Test {
protected:
    // The channel service is registered beside the recorder because its fetch command is admitted
    // without a grant, which the outcomes table relies on.
    void SetUp() override {
        services.register_service(std::make_unique<RecordingService>("opener", &taken));
        services.register_service(std::make_unique<services::ChannelDataService>(&pending));
    }

    std::unique_ptr<CommandAuthorization> make(GrantTables tables) {
        data = std::make_unique<CapabilityData>(PermissionCatalogue{}, std::move(tables));
        return std::make_unique<CommandAuthorization>(*data, url_of("https://tallyhop.app/"));
    }

    // Sends one call through authorization and dispatch and reports how it ended. The outcome is
    // read as soon as dispatch returns, so this suits only services that take or answer a call at
    // once.
    Outcome call(const CommandAuthorization& authorization, std::string command, std::string origin,
                 std::string webview = "main", std::string window = "main") {
        ipc::BridgeCall bridge_call;
        bridge_call.command = std::move(command);
        bridge_call.origin = url_of(origin);
        bridge_call.arguments = ipc::CallArguments::from_value(nlohmann::json::object());
        std::optional<ipc::CallResult> answer;
        // The vector gathers calls over a whole test, so growth past this size, not merely having
        // entries, shows that this call was taken.
        std::size_t before = taken.size();
        // Authorization decides; the dispatcher hands admitted calls to the registry.
        services::CallDispatcher(authorization, services)
            .dispatch(std::move(bridge_call), webview, window,
                      ipc::Responder([&](ipc::CallResult r) { answer = r; }));
        // A call must end in exactly one way: a taken call with an answer fails here, and one
        // neither taken nor answered fails below.
        if (taken.size() > before) {
            EXPECT_FALSE(answer);
            return {};
        }
        EXPECT_TRUE(answer && answer->is_error());
        return {answer ? answer->error_value().get<std::string>() : "no answer"};
    }

    // The order matters: members are destroyed last to first, so the registry and its services go
    // before the vector and the pending data they point to.
    std::vector<ipc::Invocation> taken;
    bridge::PendingChannelData pending;
    services::ServiceRegistry services;
    std::unique_ptr<CapabilityData> data;
};

// With no grants at all, plugin commands are refused and local app commands pass, which then fail
// as "not found" because nothing implements them. A remote page is refused even those.
TEST_F(AuthorizationTest, ShippedDataOutcomes) {
    auto authorization = make({});
    const std::string local = "https://tallyhop.app/";
    const std::string remote = "https://www.tallyhop.app/";
    struct Case {
        std::string command;
        std::string origin;
        std::string message;
    };
    // "plugin" without a colon is an ordinary app command, and the empty name leaves two spaces in
    // its message. The channel fetch passes from both origins: "missing channel id header" is an
    // answer from beyond authorization. Its name must match exactly, so a trailing space or an
    // extra "|x" makes it a plugin command without a grant.
    const Case cases[] = {
        {"plugin:opener|open_url", local, "Command plugin:opener|open_url not allowed by ACL"},
        {"plugin:opener|open_url", remote, "Command plugin:opener|open_url not allowed by ACL"},
        {"plugin:nothing|x", local, "Command plugin:nothing|x not allowed by ACL"},
        {"plugin:opener", local, "Command plugin:opener not allowed by ACL"},
        {"plugin:|open_url", local, "Command plugin:|open_url not allowed by ACL"},
        {"greet", local, "Command greet not found"},
        {"greet", remote, "Command greet not allowed by ACL"},
        {"plugin", local, "Command plugin not found"},
        {"", local, "Command  not found"},
        {"plugin:__TALLYHOP_CHANNEL__|fetch", local, "missing channel id header"},
        {"plugin:__TALLYHOP_CHANNEL__|fetch", remote, "missing channel id header"},
        {"plugin:__TALLYHOP_CHANNEL__|fetch|x", local,
         "Command plugin:__TALLYHOP_CHANNEL__|fetch|x not allowed by ACL"},
        {"plugin:__TALLYHOP_CHANNEL__|fetch ", local,
         "Command plugin:__TALLYHOP_CHANNEL__|fetch  not allowed by ACL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(*authorization, c.command, c.origin).error, c.message)
            << c.command << " from " << c.origin;
    }
    EXPECT_TRUE(taken.empty());
}

// Builds tables for the one command the recorder knows. The values in a grant are, in order, its
// context, window patterns, webview patterns and the key of its scopes in grant_scopes. Tables are
// keyed by the full command name, prefix included.
GrantTables opener_grants(std::vector<CommandGrant> allowed,
                          std::vector<CommandGrant> denied = {}) {
    GrantTables tables;
    tables.allowed["plugin:opener|open_url"] = std::move(allowed);
    if (!denied.empty()) {
        tables.denied["plugin:opener|open_url"] = std::move(denied);
    }
    return tables;
}

TEST_F(AuthorizationTest, AdmittedCallReachesServiceWithBareNameAndLabels) {
    auto authorization = make(opener_grants({{ExecutionContext::local(), {"main"}, {}, {}}}));
    EXPECT_FALSE(call(*authorization, "plugin:opener|open_url", "https://tallyhop.app/").error);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].command, "open_url");
    EXPECT_EQ(taken[0].webview_label, "main");
    EXPECT_EQ(taken[0].window_label, "main");
    // A command without a grant is refused before the service is asked, so the message speaks of
    // the ACL and not of an unknown command.
    EXPECT_EQ(call(*authorization, "plugin:opener|close", "https://tallyhop.app/").error,
              "Command plugin:opener|close not allowed by ACL");
}

// An admitted call's arguments reach its command as the checked text they came as: nothing on
// the way decodes them (not even for the channel fetch, which reads only its header), a command
// that passes them on answers with that text, and the command's first read decodes them once.
TEST_F(AuthorizationTest, ArgumentsReachTheCommandUndecoded) {
    auto authorization = make(opener_grants({{ExecutionContext::local(), {"*"}, {}, {}}}));
    // The uneven spacing is deliberate: decoding and writing the JSON again would change it, and
    // the comparison below would fail.
    const std::string text = R"({ "url" : "https://x.example/" })";
    ipc::BridgeCall bridge_call;
    bridge_call.command = "plugin:opener|open_url";
    bridge_call.origin = url_of("https://tallyhop.app/");
    bridge_call.arguments = ipc::CallArguments::from_checked_text(text);
    // The recorder takes the call without answering, so an answer here means that the call was
    // refused or not found.
    services::CallDispatcher(*authorization, services)
        .dispatch(std::move(bridge_call), "main", "main",
                  ipc::Responder([](ipc::CallResult) { ADD_FAILURE() << "answered"; }));
    ASSERT_EQ(taken.size(), 1u);
    const ipc::Invocation& invocation = taken.back();
    EXPECT_FALSE(invocation.call.arguments.is_decoded());
    // Takes the text from a copy, which leaves the recorded arguments whole for the reads that
    // follow.
    EXPECT_EQ(ipc::CallArguments(invocation.call.arguments).take_json_text(), text);

    EXPECT_EQ(*ipc::required_string(invocation, "url"), "https://x.example/");
    // The reference is const, yet the state has changed: the first read keeps its decoded form
    // inside the arguments, and the next read uses it.
    EXPECT_TRUE(invocation.call.arguments.is_decoded());
    EXPECT_EQ(*ipc::optional_string(invocation, "url"), "https://x.example/");
}

// A grant only gets a call past authorization. The lookup after it can still fail in two ways,
// each with its own message: no service has that name, or the service does not know the command.
TEST_F(AuthorizationTest, UnknownServiceAndCommandWithGrant) {
    GrantTables tables;
    tables.allowed["plugin:nothing|x"] = {{ExecutionContext::local(), {"*"}, {}, {}}};
    tables.allowed["plugin:opener|close"] = {{ExecutionContext::local(), {"*"}, {}, {}}};
    auto authorization = make(std::move(tables));
    EXPECT_EQ(call(*authorization, "plugin:nothing|x", "https://tallyhop.app/").error,
              "plugin nothing not found");
    EXPECT_EQ(call(*authorization, "plugin:opener|close", "https://tallyhop.app/").error,
              "Command close not found");
}

TEST_F(AuthorizationTest, AppManifestMakesLocalAppCommandsNeedAGrant) {
    GrantTables tables;
    // Without this flag the same local "greet" passes authorization and ends as "not found"; with
    // it, app commands need a grant as plugin commands do.
    tables.has_app_manifest = true;
    auto authorization = make(std::move(tables));
    EXPECT_EQ(call(*authorization, "greet", "https://tallyhop.app/").error,
              "Command greet not allowed by ACL");
}

TEST_F(AuthorizationTest, DeniedGrantsOnlyForMatchingOrigins) {
    // Both origins are allowed, so only the denied entry can make the difference. That entry lists
    // no windows or webviews and still denies: a denial needs no label to match, whereas an
    // allowing grant without labels admits nothing.
    auto authorization = make(
        opener_grants({{ExecutionContext::local(), {"*"}, {}, {}},
                       {ExecutionContext::remote("https://www.tallyhop.app/*"), {"*"}, {}, {}}},
                      {{ExecutionContext::remote("https://www.tallyhop.app/*"), {}, {}, {}}}));
    EXPECT_FALSE(call(*authorization, "plugin:opener|open_url", "https://tallyhop.app/").error);
    EXPECT_EQ(call(*authorization, "plugin:opener|open_url", "https://www.tallyhop.app/").error,
              "Command plugin:opener|open_url not allowed by ACL");
}

TEST_F(AuthorizationTest, DenialsErrTowardsDenying) {
    // Each of the 40 letters can match either branch of (?:a|a), and no "b" follows, so a
    // backtracking matcher faces about 2 to the power 40 ways before it can report a mismatch.
    const std::string hostile = "https://example.com/" + std::string(40, 'a');
    const auto allowed = ExecutionContext::remote("https://example.com/*");
    // A denied pattern that backtracks without end on this URL gives up; it still denies.
    auto exhausting = make(
        opener_grants({{allowed, {"*"}, {}, {}}},
                      {{ExecutionContext::remote("https://example.com/((?:a|a)*b)"), {}, {}, {}}}));
    EXPECT_EQ(call(*exhausting, "plugin:opener|open_url", hostile).error,
              "Command plugin:opener|open_url not allowed by ACL");
    // The path "x" fails the same pattern at once, so the call is admitted. The refusal above
    // therefore comes from giving up, not from the pattern covering the whole site.
    EXPECT_FALSE(call(*exhausting, "plugin:opener|open_url", "https://example.com/x").error);
    // So does a denied pattern that does not compile.
    auto broken =
        make(opener_grants({{allowed, {"*"}, {}, {}}},
                           {{ExecutionContext::remote("https://example.com/(("), {}, {}, {}}}));
    EXPECT_TRUE(call(*broken, "plugin:opener|open_url", "https://example.com/x").error);
}

// Calls come from window "main" and webview "main". A match in either list is enough, as the row
// with window "other" and webview "main" shows, and two empty lists match nothing. Patterns are
// case-sensitive and must cover the whole label: neither "mai" nor "main2" matches "main".
TEST_F(AuthorizationTest, LabelGlobs) {
    struct Case {
        std::vector<std::string> windows;
        std::vector<std::string> webviews;
        bool admitted;
    };
    const Case cases[] = {
        {{"ma*"}, {}, true},  {{"M*"}, {}, false},         {{"*"}, {}, true},
        {{}, {"ma?n"}, true}, {{}, {"[!m]*"}, false},      {{"other"}, {"main"}, true},
        {{}, {}, false},      {{"mai"}, {"main2"}, false},
    };
    for (const auto& c : cases) {
        taken.clear();
        auto authorization =
            make(opener_grants({{ExecutionContext::local(), c.windows, c.webviews, {}}}));
        // Only whether there was an error counts here, not its text.
        bool admitted =
            !call(*authorization, "plugin:opener|open_url", "https://tallyhop.app/").error;
        EXPECT_EQ(admitted, c.admitted)
            << ::testing::PrintToString(c.windows) << ::testing::PrintToString(c.webviews);
    }
}

TEST_F(AuthorizationTest, RemoteGrantsByUrlPattern) {
    // The scheme, host and path must all fit the pattern: the second URL fails on its path and the
    // third on its scheme.
    auto authorization = make(
        opener_grants({{ExecutionContext::remote("https://*.example.com/app/*"), {"*"}, {}, {}}}));
    const std::pair<const char*, bool> cases[] = {
        {"https://a.example.com/app/x", true},
        {"https://a.example.com/other", false},
        {"http://a.example.com/app/x", false},
        {"https://tallyhop.app/app/x", false},  // local: a remote grant never admits it
    };
    for (const auto& [origin, admitted] : cases) {
        EXPECT_EQ(!call(*authorization, "plugin:opener|open_url", origin).error, admitted)
            << origin;
    }
    // A local grant never admits a remote page.
    auto local_only = make(opener_grants({{ExecutionContext::local(), {"*"}, {}, {}}}));
    EXPECT_TRUE(call(*local_only, "plugin:opener|open_url", "https://example.com/").error);
}

// A scope entry type that counts its conversions, so a test can tell a cached scope from one
// converted again.
struct Entry {
    std::string path;
    static int conversions;
    static Result<Entry> from_json(const nlohmann::json& value) {
        ++conversions;
        // A value of the wrong shape becomes an error result instead of an exception from the JSON
        // library.
        if (!value.is_object() || !value.contains("path")) {
            return make_error("bad scope entry");
        }
        return Entry{value["path"].get<std::string>()};
    }
};
int Entry::conversions = 0;

TEST_F(AuthorizationTest, ScopesInGrantOrderAndCached) {
    // The middle grant is for a window named "none", so it does not apply to calls from "main" and
    // its scope must not show up in the result.
    GrantTables tables = opener_grants({{ExecutionContext::local(), {"*"}, {}, 1},
                                        {ExecutionContext::local(), {"none"}, {}, 3},
                                        {ExecutionContext::local(), {"*"}, {}, 2}});
    // Each pair is the allow list, then the deny list. The applying grants have keys 1 and 2,
    // which gives a, b and c allowed and x denied.
    tables.grant_scopes[1] = {{{{"path", "a"}}}, {{{"path", "x"}}}};
    tables.grant_scopes[2] = {{{{"path", "b"}}, {{"path", "c"}}}, {}};
    tables.grant_scopes[3] = {{{{"path", "never"}}}, {}};
    tables.plugin_scopes["opener"] = {{{{"path", "p"}}}, {}};
    auto authorization = make(std::move(tables));
    // The counter is static and shared by the tests using Entry, so it has to start from zero
    // here.
    Entry::conversions = 0;
    // The second round repeats the call to show that its command scope comes from the cache with
    // the same content.
    for (int round = 0; round < 2; ++round) {
        ASSERT_FALSE(call(*authorization, "plugin:opener|open_url", "https://tallyhop.app/").error);
        auto scope = taken.back().scopes->command_scope<Entry>();
        ASSERT_TRUE(scope);
        ASSERT_EQ(scope->allow.size(), 3u);
        EXPECT_EQ(scope->allow[0]->path, "a");
        EXPECT_EQ(scope->allow[1]->path, "b");
        EXPECT_EQ(scope->allow[2]->path, "c");
        ASSERT_EQ(scope->deny.size(), 1u);
        EXPECT_EQ(scope->deny[0]->path, "x");
        auto plugin = taken.back().scopes->plugin_scope<Entry>();
        ASSERT_TRUE(plugin);
        ASSERT_EQ(plugin->allow.size(), 1u);
        EXPECT_EQ(plugin->allow[0]->path, "p");
    }
    // Command scope converted once (4 entries), plugin scope each time (1 entry, 2 rounds).
    EXPECT_EQ(Entry::conversions, 6);
}

TEST_F(AuthorizationTest, ScopeConversionErrorAndNoGrantsMeansEmpty) {
    GrantTables tables = opener_grants({{ExecutionContext::local(), {"*"}, {}, 1}});
    // The number 5 is not an object, so Entry refuses it. The call is still admitted: scopes are
    // converted when a command asks for them, and the error reaches that command.
    tables.grant_scopes[1] = {{nlohmann::json(5)}, {}};
    auto authorization = make(std::move(tables));
    ASSERT_FALSE(call(*authorization, "plugin:opener|open_url", "https://tallyhop.app/").error);
    auto scope = taken.back().scopes->command_scope<Entry>();
    ASSERT_FALSE(scope);
    EXPECT_EQ(scope.error().message, "bad scope entry");
}

// Hands each thread the call it just admitted, as a service that posts its work would.
class PerThreadService : public services::Service {
public:
    std::string_view name() const override { return "opener"; }
    bool handle(ipc::Invocation& invocation) override {
        last() = invocation;
        return true;
    }
    // The slot is per thread because one registered service serves all the threads. Each thread
    // finds its own last call here, without a lock and without seeing another thread's.
    static std::optional<ipc::Invocation>& last() {
        thread_local std::optional<ipc::Invocation> taken;
        return taken;
    }
};

struct CountedEntry {
    std::string path;
    // Atomic because conversions may run on several threads at once.
    static std::atomic<int> conversions;
    static Result<CountedEntry> from_json(const nlohmann::json& value) {
        ++conversions;
        return CountedEntry{value.at("path").get<std::string>()};
    }
};
std::atomic<int> CountedEntry::conversions{0};

// Calls from several threads at once, local and remote, each reading its command scope while the
// others resolve grants: every call reaches the service with the scope of its own grant, and the
// shared conversion cache converts each scope at most once per thread.
TEST(AuthorizationConcurrency, ManyThreadsResolveGrantsAndScopesAtOnce) {
    // The two grants differ in context and in scope, so a call that got the other's scope shows at
    // once: "local" with nothing denied, or "remote" with one denial.
    GrantTables tables =
        opener_grants({{ExecutionContext::local(), {"*"}, {}, 1},
                       {ExecutionContext::remote("https://*.example.com/*"), {"*"}, {}, 2}});
    tables.grant_scopes[1] = {{{{"path", "local"}}}, {}};
    tables.grant_scopes[2] = {{{{"path", "remote"}}}, {{{"path", "denied"}}}};
    CapabilityData data(PermissionCatalogue{}, std::move(tables));
    services::ServiceRegistry registry;
    registry.register_service(std::make_unique<PerThreadService>());
    CommandAuthorization authorization(data, url_of("https://tallyhop.app/"));
    // One dispatcher, authorization and registry are shared by all the threads; only the call and
    // the service's slot belong to a single thread.
    const services::CallDispatcher dispatcher(authorization, registry);
    CountedEntry::conversions = 0;

    constexpr int thread_count = 4;
    constexpr int calls_per_thread = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < calls_per_thread; ++i) {
                // Origins alternate within a thread, and neighbouring threads start on opposite
                // ones: thread 0 begins local, thread 1 remote. This mixes both grants throughout
                // the run.
                const bool remote = (i + t) % 2 == 1;
                ipc::BridgeCall call;
                call.command = "plugin:opener|open_url";
                call.origin = url_of(remote ? "https://a.example.com/x" : "https://tallyhop.app/");
                call.arguments = ipc::CallArguments::from_value(nlohmann::json::object());
                // Clears the previous call, so a call that never reaches the service leaves an
                // empty slot and does not pass on old data.
                PerThreadService::last().reset();
                dispatcher.dispatch(std::move(call), "main", "main",
                                    ipc::Responder([&](ipc::CallResult) { ++failures; }));
                const auto& taken = PerThreadService::last();
                // An empty slot becomes an error result, so the check below counts it as a failure
                // without reading through a missing call.
                auto scope = taken ? taken->scopes->command_scope<CountedEntry>()
                                   : Result<ipc::ScopeLists<CountedEntry>>(make_error("none"));
                const bool right = scope && scope->allow.size() == 1 &&
                                   scope->allow[0]->path == (remote ? "remote" : "local") &&
                                   scope->deny.size() == (remote ? 1u : 0u);
                // Threads only add to the counter, and the test judges it once, after they have
                // ended.
                failures += right ? 0 : 1;
            }
        });
    }
    // Joining first makes the counts final and keeps the shared objects alive until no thread uses
    // them.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    // There are three entries to convert: one local allow, one remote allow and one remote deny.
    // Each is needed at least once. Threads that miss the cache together may each convert them, so
    // the ceiling is 3 times 4, or 12, for 800 calls.
    EXPECT_GE(CountedEntry::conversions, 3);
    EXPECT_LE(CountedEntry::conversions, 3 * thread_count);
}

}  // namespace
}  // namespace tallyhop::config
