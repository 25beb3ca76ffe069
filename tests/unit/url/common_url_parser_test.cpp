// The short way for common URLs gives exactly what the state machine gives, and leaves every
// other shape to it.
#include <gtest/gtest.h>

#include <string>

#include "conformance_data.h"
#include "url/common_url_parser.h"
#include "url/url_parser.h"

namespace tallyhop::url {
namespace {

using nlohmann::json;

// "" when both agree on href and every getter, else the first difference.
std::string difference(const Url& common, const Url& full) {
    const std::pair<std::string, std::string> pairs[] = {
        {common.href(), full.href()},
        {std::string(common.protocol()), std::string(full.protocol())},
        {std::string(common.username()), std::string(full.username())},
        {std::string(common.password()), std::string(full.password())},
        {common.host(), full.host()},
        {std::string(common.hostname()), std::string(full.hostname())},
        {std::string(common.port()), std::string(full.port())},
        {std::string(common.pathname()), std::string(full.pathname())},
        {std::string(common.search()), std::string(full.search())},
        {std::string(common.hash()), std::string(full.hash())},
        {common.origin(), full.origin()},
        {common.has_query() ? "?" : "-", full.has_query() ? "?" : "-"},
        {common.has_fragment() ? "#" : "-", full.has_fragment() ? "#" : "-"},
        {common.has_host() ? "h" : "-", full.has_host() ? "h" : "-"},
        {common.has_opaque_path() ? "o" : "-", full.has_opaque_path() ? "o" : "-"},
        {common.is_special() ? "s" : "-", full.is_special() ? "s" : "-"},
    };
    for (const auto& [a, b] : pairs) {
        if (a != b) {
            return "\"" + a + "\" vs \"" + b + "\" (href " + common.href() + ")";
        }
    }
    return "";
}

const char* const base_url_text = "https://user:pw@tallyhop.app:8443/a/b/index.html?x=1#top";

TEST(CommonUrlParser, TakesTheCommonShapesAndAgrees) {
    struct Case {
        const char* input;
        bool relative;
    };
    const Case cases[] = {
        {"https://tallyhop.app/", false},
        {"HTTPS://TallyHop.APP", false},
        {"https://tallyhop.app?q", false},
        {"https://tallyhop.app#f", false},
        {"https://tallyhop.app/workspaces/42/boards?view=list&sort=-updated#card-9", false},
        {"http://Example.COM:8080/a/b/../c/./d.html", false},
        {"http://example.com:80/", false},
        {"https://example.com:0443/", false},
        {"wss://example.com:443/", false},
        {"ws://example.com:00080/x", false},
        {"ftp://example.com:21/a/", false},
        {"https://user:secret@accounts.example.org/login?next=%2Fhome", false},
        {"https://user:@host/", false},
        {"https://:pass@host/", false},
        {"https://:@host/", false},
        {"https://@host/", false},
        {"https://a--b.example/", false},
        {"https://us\"er:p{a}ss@host/", false},
        {"http://192.168.0.1:3000/api/v1/items", false},
        {"https://b\xC3\xBC"
         "cher.example/",
         false},
        {"https://B\xC3\x9C"
         "cher.example:8443/k?s#f",
         false},
        {"https://\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/", false},
        {"https://a\xE3\x80\x82"
         "b/",
         false},  // an ideographic full stop separates labels
        {"https://xn--bcher-kva.example/", false},
        {"http://a.b.c.Xn--pokxncvks/", false},
        {"https://xn--/", false},
        {"https://ab--c.example/", false},
        {"https://-a.example/", false},
        {"https://a-.example/", false},
        {"https://a..b/", false},
        {"https://example.com./", false},
        {"http://0x7f.1/", false},
        {"http://127.1/", false},
        {"http://1.2.3.04/", false},
        {"http://1.2.3.4./", false},
        {"http://[::1]/", false},
        {"http://[2001:DB8::8a2e:370:7334]:8443/health", false},
        {"https://u:p@[::ffff:1.2.3.4]:443/", false},
        {"https://host/\xC3\xA9?\xC3\xA9#\xC3\xA9", false},
        {"mailto:caf\xC3\xA9", false},
        {"http://a_b.example/", false},
        {"https://host/a/..", false},
        {"https://host/a/../..", false},
        {"https://host/a/./", false},
        {"https://host/a/.", false},
        {"https://host/.../x", false},
        {"https://host/a%2fb/%41", false},
        {"https://host/<\"{^}`>?<\"'>#<\"`>", false},
        {"https://host/??##", false},
        {"mailto:support@tallyhop.app?subject=Hello%20there", false},
        {"tel:+1-555-0100", false},
        {"data:image/png;base64,iVBORw0KGgo", false},
        {"blob:https://tallyhop.app/7d1c9a1e-4b1f", false},
        {"foo:", false},
        {"ipc://localhost/plugin%3Aopener%7Copen_url", false},
        {"foo://Host.Example", false},
        {"foo://host?q#f", false},
        {"foo://host#f", false},
        {"foo://1.2/a/../b/./c", false},
        {"foo:<\"x\">?<\"'>#<`>", false},
        {"/workspaces/42/boards/7", true},
        {"/", true},
        {"../shared/list?filter=open", true},
        {"../../../../x", true},
        {"./", true},
        {".", true},
        {"..", true},
        {"?page=3", true},
        {"?", true},
        {"#comments", true},
        {"#", true},
        {"//static.tallyhop.app/img/logo.svg", true},
        {"//other.example:8443", true},
        {"card/9/edit", true},
        {"\xC3\xA9t\xC3\xA9/x", true},
        {"x?#", true},
        {"http://other.example/", true},
        {"mailto:x", true},
    };
    auto base = parse_with_state_machine(base_url_text);
    ASSERT_TRUE(base);
    for (const Case& entry : cases) {
        const Url* with = entry.relative ? &*base : nullptr;
        auto common = parse_common_url(entry.input, with);
        auto full = parse_with_state_machine(entry.input, with);
        ASSERT_TRUE(common.has_value()) << entry.input;
        ASSERT_TRUE(full) << entry.input;
        EXPECT_EQ(difference(*common, *full), "") << entry.input;
    }
}

TEST(CommonUrlParser, LeavesEveryOtherShapeToTheStateMachine) {
    const char* const absolute[] = {
        "http://1.2.3.256/",
        "http://example.1/",
        "http://[::1/",
        "http://[::1]x/",
        "http://[1:2:3]/",
        "http://[::1]:x/",
        "http://ex%41mple.com/",
        ("https://a\xEF\xBC\x8F"
         "b.example/"),             // maps to a forbidden "/"
        "https://xn--a.\xC3\x9F/",  // Punycode that does not decode
        "https://\xC3/",            // ill-formed UTF-8
        "https://host/\xE2\x82",
        "file:///etc/passwd",
        "https:example.com",
        "https:/example.com",
        "https:///example.com",
        "https://a@b@c/",
        "https://user@/",
        "https://host:99999/",
        "https://host:8a/",
        "https://host/%2e/x",
        "https://host/.%2E/x",
        "https://host\\path",
        "https://host/a b",
        " https://host/",
        "https://ho\tst/",
        "foo://user@host/path",
        "foo://host:8080/path",
        "foo://ho%41st/",
        "foo:///path",
        "foo:/path",
        "",
    };
    for (const char* input : absolute) {
        EXPECT_FALSE(parse_common_url(input, nullptr).has_value()) << input;
    }
    auto base = parse_with_state_machine(base_url_text);
    auto opaque_base = parse_with_state_machine("mailto:x");
    auto file_base = parse_with_state_machine("file:///a/b");
    const std::pair<const char*, const Url*> relative[] = {
        {"https:x", &*base}, {"///x", &*base},      {"\\x", &*base},    {"%2e%2e/x", &*base},
        {"x", nullptr},      {"#f", &*opaque_base}, {"x", &*file_base}, {"a b", &*base},
    };
    for (const auto& [input, with] : relative) {
        EXPECT_FALSE(parse_common_url(input, with).has_value()) << input;
    }
}

// Every case of the web-platform-tests data that the short way takes, it takes to the same URL.
TEST(CommonUrlParser, AgreesOnTheConformanceData) {
    json cases = testing::load_json(std::string(TALLYHOP_TEST_DATA_DIR) + "/urltestdata.json");
    int taken = 0;
    for (const json& entry : cases) {
        if (!entry.is_object()) {
            continue;
        }
        std::string input = entry["input"];
        std::optional<Result<Url>> base;
        if (entry.contains("base") && !entry["base"].is_null()) {
            base.emplace(parse_with_state_machine(entry["base"].get<std::string>()));
            if (!*base) {
                continue;
            }
        }
        const Url* with = base ? &base->value() : nullptr;
        auto common = parse_common_url(input, with);
        if (!common) {
            continue;
        }
        ++taken;
        auto full = parse_with_state_machine(input, with);
        ASSERT_TRUE(full) << "the short way parsed what fails: " << input;
        EXPECT_EQ(difference(*common, *full), "") << input;
    }
    EXPECT_GT(taken, 50);
}

}  // namespace
}  // namespace tallyhop::url
