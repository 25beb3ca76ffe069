// The URL pattern matcher against the web-platform-tests data, plus the shapes authorization uses.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "conformance_data.h"
#include "url/url_pattern.h"

namespace tallyhop::url {
namespace {

using nlohmann::json;

// read_init, component_result and pattern_component each walk this list beside a pointer array of
// their own, so all four must keep the same names in the same order. Swapping two names here alone
// would pair them with the wrong components.
const char* const component_names[] = {"protocol", "username", "password", "hostname",
                                       "port",     "pathname", "search",   "hash"};

// A key missing from the JSON leaves its member as nullopt, which stays distinct from a key given
// as an empty string.
UrlPatternInit read_init(const json& object) {
    UrlPatternInit init;
    std::optional<std::string>* members[] = {&init.protocol, &init.username, &init.password,
                                             &init.hostname, &init.port,     &init.pathname,
                                             &init.search,   &init.hash};
    for (std::size_t i = 0; i < std::size(component_names); ++i) {
        if (object.contains(component_names[i])) {
            *members[i] = object[component_names[i]].get<std::string>();
        }
    }
    if (object.contains("baseURL")) {
        init.base_url = object["baseURL"].get<std::string>();
    }
    return init;
}

// Builds the pattern as the constructor would from the JSON argument list; Error for TypeError.
Result<UrlPattern> construct(const json& arguments) {
    if (arguments.empty()) {
        return UrlPattern::create(UrlPatternInit{});
    }
    std::optional<std::string> base;
    UrlPatternOptions options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].is_string() && i == 1) {
            base = arguments[i].get<std::string>();
        } else if (arguments[i].is_object()) {
            options.ignore_case = arguments[i].value("ignoreCase", false);
        } else {
            return make_error("bad arguments");
        }
    }
    if (arguments[0].is_string()) {
        return UrlPattern::create(arguments[0].get<std::string>(), base, options);
    }
    // An init dictionary carries its base in its own baseURL key, which read_init copies, so a
    // separate base argument is refused here without calling create.
    if (base) {
        return make_error("a base URL with an init dictionary");
    }
    return UrlPattern::create(read_init(arguments[0]), options);
}

// The returned reference points into result and must not outlive it. A name outside
// component_names falls back to protocol, but run_case only passes names from that list.
const UrlPatternComponentResult& component_result(const UrlPatternResult& result,
                                                  const std::string& name) {
    const UrlPatternComponentResult* all[] = {&result.protocol, &result.username, &result.password,
                                              &result.hostname, &result.port,     &result.pathname,
                                              &result.search,   &result.hash};
    for (std::size_t i = 0; i < std::size(component_names); ++i) {
        if (name == component_names[i]) {
            return *all[i];
        }
    }
    return result.protocol;
}

std::string pattern_component(const UrlPattern& pattern, const std::string& name) {
    const std::string* all[] = {&pattern.protocol(), &pattern.username(), &pattern.password(),
                                &pattern.hostname(), &pattern.port(),     &pattern.pathname(),
                                &pattern.search(),   &pattern.hash()};
    for (std::size_t i = 0; i < std::size(component_names); ++i) {
        if (name == component_names[i]) {
            return *all[i];
        }
    }
    // An unknown name gives an empty string, which run_case then reports as a mismatch unless the
    // entry expects an empty string too.
    return {};
}

// Runs one case; returns "" when it passes, else what differed.
std::string run_case(const json& entry) {
    auto pattern = construct(entry["pattern"]);
    if (entry.value("expected_obj", json()) == "error") {
        return pattern ? "expected a constructor error" : "";
    }
    if (!pattern) {
        return "constructor failed: " + pattern.error().message;
    }
    if (entry.contains("expected_obj") && entry["expected_obj"].is_object()) {
        for (const auto& [name, value] : entry["expected_obj"].items()) {
            // This value is a boolean, and reading it as a string below would throw, so it is
            // compared on its own.
            if (name == "hasRegExpGroups") {
                if (pattern->has_regexp_groups() != value.get<bool>()) {
                    return "hasRegExpGroups";
                }
                continue;
            }
            std::string actual = pattern_component(*pattern, name);
            if (actual != value.get<std::string>()) {
                return name + " pattern is \"" + actual + "\", expected " + value.dump();
            }
        }
    }
    if (!entry.contains("inputs")) {
        return "";
    }
    const json& inputs = entry["inputs"];
    // Reading a key through a const json requires that the key exists, so an entry with inputs
    // must also have expected_match.
    const json& expected = entry["expected_match"];
    std::optional<UrlPatternResult> result;
    if (inputs.empty()) {
        result = pattern->exec(UrlPatternInit{});
    } else if (inputs[0].is_object()) {
        // A dictionary together with a base is never handed to exec; the entry passes or fails
        // purely on whether it expects an error.
        if (inputs.size() > 1) {
            return expected == "error" ? "" : "expected an error";
        }
        result = pattern->exec(read_init(inputs[0]));
    } else if (inputs.size() > 1) {
        result = pattern->exec(inputs[0].get<std::string>(), inputs[1].get<std::string>());
    } else {
        result = pattern->exec(inputs[0].get<std::string>());
    }
    if (expected == "error") {
        return "expected an error";
    }
    if (expected.is_null()) {
        return result ? "expected no match" : "";
    }
    if (!result) {
        return "expected a match";
    }
    std::set<std::string> exactly_empty;
    if (entry.contains("exactly_empty_components")) {
        for (const json& name : entry["exactly_empty_components"]) {
            exactly_empty.insert(name);
        }
    }
    for (const std::string name : component_names) {
        // This is the expectation for a component that expected_match leaves out: an empty input
        // matched by a wildcard, which captures "" as group "0". If the entry lists the component
        // as exactly empty, there is no wildcard group to expect and groups stays {}.
        json want = {{"input", ""}, {"groups", json::object()}};
        if (expected.contains(name)) {
            want = expected[name];
        } else if (!exactly_empty.count(name)) {
            want["groups"]["0"] = "";
        }
        const UrlPatternComponentResult& got = component_result(*result, name);
        json got_groups = json::object();
        for (const auto& [group, value] : got.groups) {
            // A group that took no part in the match has no value and becomes JSON null, which
            // differs from a group that matched an empty string.
            got_groups[group] = value ? json(*value) : json();
        }
        if (got.input != want["input"].get<std::string>() || got_groups != want["groups"]) {
            return name + ": got " + json{{"input", got.input}, {"groups", got_groups}}.dump() +
                   ", expected " + want.dump();
        }
    }
    return "";
}

TEST(UrlPattern, UrlPatternTestData) {
    json cases =
        testing::load_json(std::string(TALLYHOP_TEST_DATA_DIR) + "/urlpatterntestdata.json");
    int passed = 0;
    int failed = 0;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        std::string problem = run_case(cases[index]);
        if (problem.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        // ADD_FAILURE does not leave the test, so the remaining entries still run and the counts
        // below cover the whole file.
        ADD_FAILURE() << "case " << index << ": " << cases[index]["pattern"].dump() << " "
                      << cases[index].value("inputs", json()).dump() << ": " << problem;
    }
    std::printf("urlpatterntestdata: %d passed, %d failed\n", passed, failed);
}

TEST(UrlPattern, RemoteGrantShapes) {
    auto site = UrlPattern::create("https://tallyhop.app/*");
    ASSERT_TRUE(site);
    // Port 443 is the https default, so it parses to an empty port and matches, while 8443 does
    // not. The query and fragment match although the pattern names neither.
    const struct {
        const char* url;
        bool matches;
    } cases[] = {
        {"https://tallyhop.app/", true},
        {"https://TALLYHOP.app:443/boards/7?view=list#top", true},
        {"https://tallyhop.app:8443/", false},
        {"http://tallyhop.app/", false},
        {"https://www.tallyhop.app/", false},
        {"https://user:pw@tallyhop.app/", true},  // username and password are wildcards
        {"not a url", false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(site->test(entry.url), entry.matches) << entry.url;
        // The overload taking a parsed Url must agree with the one taking text. An entry that does
        // not parse is checked through the text overload alone.
        if (auto url = parse(entry.url)) {
            EXPECT_EQ(site->test(*url), entry.matches) << entry.url;
        }
    }

    auto any_port = UrlPattern::create("https://*.tallyhop.app:*/api/:version/*");
    ASSERT_TRUE(any_port);
    auto result = any_port->exec("https://eu.tallyhop.app:8443/api/v2/items");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pathname.groups.front().first, "version");
    EXPECT_EQ(result->pathname.groups.front().second, "v2");
    // The hostname pattern contains the literal ".tallyhop.app", so the bare domain fails for want
    // of the leading dot, whatever the wildcard takes.
    EXPECT_FALSE(any_port->test("https://tallyhop.app/api/v2/items"));
}

TEST(UrlPattern, ConstructionErrors) {
    EXPECT_FALSE(UrlPattern::create("/relative/*"));  // needs a base URL
    EXPECT_TRUE(UrlPattern::create("/relative/*", "https://tallyhop.app/"));
    EXPECT_FALSE(UrlPattern::create("https://tallyhop.app/(["));       // bad regular expression
    EXPECT_FALSE(UrlPattern::create("https://tallyhop.app/:id/:id"));  // duplicate group name
    EXPECT_FALSE(UrlPattern::create("https://tallyhop.app/(?=x)"));    // lookahead unsupported
    EXPECT_FALSE(UrlPattern::create(std::string("ht\xFFtp://x/")));    // ill-formed protocol
}

TEST(UrlPattern, LongAndHostileInputsEndCleanly) {
    auto pattern = UrlPattern::create("https://tallyhop.app/*");
    ASSERT_TRUE(pattern);
    // 1 << 20 is 1,048,576 letters; length alone must not make a match fail.
    std::string long_url = "https://tallyhop.app/" + std::string(1 << 20, 'a');
    EXPECT_TRUE(pattern->test(long_url));

    // Exponential backtracking stops at the step budget and counts as no match.
    auto hostile = UrlPattern::create("https://tallyhop.app/((?:a+)+)b");
    ASSERT_TRUE(hostile);
    // The 64 letters can be split into non-empty runs in 2^63 ways, and with no b in the path none
    // of them can succeed. Without a step limit this call would not finish in practice.
    EXPECT_FALSE(hostile->test("https://tallyhop.app/" + std::string(64, 'a') + "c"));
}

}  // namespace
}  // namespace tallyhop::url
