// The URL parser against the web-platform-tests data and our own cases in the same schema.
#include <gtest/gtest.h>

#include <string>

#include "conformance_data.h"
#include "url/url.h"

namespace tallyhop::url {
namespace {

using nlohmann::json;

// Compares one urltestdata.json case; returns a description of the first mismatch, or "".
std::string check_case(const json& entry) {
    std::string input = entry["input"];
    // The outer optional says whether the entry names a base at all, the inner Result whether that
    // base parsed. Keeping the Url here lets the parse below take a pointer to it, and a missing
    // or null base becomes a null pointer.
    std::optional<Result<Url>> base;
    if (entry.contains("base") && !entry["base"].is_null()) {
        base.emplace(parse(entry["base"].get<std::string>()));
        if (!*base) {
            return "base does not parse";
        }
    }
    auto url = parse(input, base ? &base->value() : nullptr);
    // A case that expects failure ends here, because it has no component values to compare. An
    // entry without a failure key counts as an expected success.
    if (entry.value("failure", false)) {
        return url ? "expected failure, got " + url->href() : "";
    }
    if (!url) {
        return "unexpected failure";
    }
    const std::pair<const char*, std::string> actual[] = {
        {"href", url->href()},
        {"protocol", std::string(url->protocol())},
        {"username", std::string(url->username())},
        {"password", std::string(url->password())},
        {"host", url->host()},
        {"hostname", std::string(url->hostname())},
        {"port", std::string(url->port())},
        {"pathname", std::string(url->pathname())},
        {"search", std::string(url->search())},
        {"hash", std::string(url->hash())},
        {"origin", url->origin()},
    };
    for (const auto& [key, value] : actual) {
        // Only the keys an entry spells out are compared, so a case that leaves out origin, for
        // example, still checks the others it has.
        if (entry.contains(key) && entry[key].get<std::string>() != value) {
            return std::string(key) + ": expected \"" + entry[key].get<std::string>() +
                   "\", got \"" + value + "\"";
        }
    }
    // The serialization is stable: parsing href again gives href.
    auto reparsed = parse(url->href());
    if (!reparsed || reparsed->href() != url->href()) {
        return "href does not reparse to itself";
    }
    return "";
}

void run_file(const std::string& path) {
    json cases = testing::load_json(path);
    int checked = 0;
    for (const json& entry : cases) {
        if (!entry.is_object()) {
            continue;  // comments
        }
        ++checked;
        std::string problem = check_case(entry);
        EXPECT_EQ(problem, "") << "input: " << entry["input"].dump()
                               << " base: " << entry.value("base", json()).dump();
    }
    // Without this check, a file holding an empty array or nothing but comments would pass with no
    // case run.
    EXPECT_GT(checked, 0) << path;
}

TEST(UrlParser, UrlTestData) {
    run_file(std::string(TALLYHOP_TEST_DATA_DIR) + "/urltestdata.json");
}

TEST(UrlParser, ExtraCases) {
    run_file(std::string(TALLYHOP_TEST_DATA_DIR) + "/url_extra.json");
}

TEST(UrlParser, ToAsciiData) {
    json cases = testing::load_json(std::string(TALLYHOP_TEST_DATA_DIR) + "/toascii.json");
    for (const json& entry : cases) {
        if (!entry.is_object()) {
            continue;
        }
        std::string input = entry["input"];
        auto url = parse("https://" + input + "/x");
        if (entry["output"].is_null()) {
            // The streamed href is evaluated only when the expectation fails, which is just when
            // url holds a value to read.
            EXPECT_FALSE(url) << input << " -> " << url->href();
            continue;
        }
        std::string output = entry["output"];
        // EXPECT_TRUE with a continue, rather than ASSERT_TRUE, lets the later entries run after
        // one fails. The continue also keeps the checks below from reading a failed result.
        EXPECT_TRUE(url) << input;
        if (!url) {
            continue;
        }
        EXPECT_EQ(url->host(), output) << input;
        EXPECT_EQ(url->hostname(), output) << input;
        // An input that spilled out of the host would show up here: "a/b" would give the path
        // "/b/x".
        EXPECT_EQ(url->pathname(), "/x") << input;
    }
}

TEST(UrlParser, PortNumberDropsTheDefaultPort) {
    // The default depends on the scheme: 443 is dropped for https but kept for http, and 80 is
    // dropped for ws but kept for foo, which has no default port.
    const struct {
        const char* input;
        std::optional<std::uint16_t> port;
    } cases[] = {
        {"https://tallyhop.app:443/", std::nullopt},
        {"https://tallyhop.app/", std::nullopt},
        {"https://tallyhop.app:8443/", 8443},
        {"http://tallyhop.app:443/", 443},
        {"ws://h:80/", std::nullopt},
        {"foo://h:80/", 80},
    };
    for (const auto& entry : cases) {
        auto url = parse(entry.input);
        ASSERT_TRUE(url) << entry.input;
        EXPECT_EQ(url->port_number(), entry.port) << entry.input;
    }
}

TEST(UrlParser, Predicates) {
    auto special = parse("HTTPS://Tallyhop.App/a?b#c");
    ASSERT_TRUE(special);
    EXPECT_TRUE(special->is_special());
    EXPECT_TRUE(special->has_host());
    EXPECT_FALSE(special->has_opaque_path());
    EXPECT_EQ(special->scheme(), "https");
    EXPECT_EQ(special->query(), "b");
    EXPECT_EQ(special->fragment(), "c");

    auto opaque = parse("mailto:someone@example.com");
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->is_special());
    EXPECT_FALSE(opaque->has_host());
    EXPECT_TRUE(opaque->has_opaque_path());

    // An empty query or fragment still counts as present, yet search and hash return "" rather
    // than a lone "?" or "#". Code that must tell empty from absent has to ask has_query and
    // has_fragment.
    auto empty_query = parse("foo://h/p?#");
    ASSERT_TRUE(empty_query);
    EXPECT_TRUE(empty_query->has_query());
    EXPECT_TRUE(empty_query->has_fragment());
    EXPECT_EQ(empty_query->search(), "");
    EXPECT_EQ(empty_query->hash(), "");
}

TEST(UrlParser, DomainToAscii) {
    // The literal is split because a hex escape takes in every hex digit after it, so the c of
    // "cher" would otherwise join \xBC.
    EXPECT_EQ(domain_to_ascii("B\xC3\xBC"
                              "cher.Example")
                  .value(),
              "xn--bcher-kva.example");
    EXPECT_EQ(domain_to_ascii("EXAMPLE.com").value(), "example.com");
    EXPECT_FALSE(domain_to_ascii(""));
    EXPECT_FALSE(domain_to_ascii("a b"));
    // Strict mode applies the hyphen and STD3 rules that lenient mode skips.
    EXPECT_TRUE(domain_to_ascii("-x.example"));
    EXPECT_FALSE(domain_to_ascii("-x.example", true));
}

TEST(UrlParser, IllFormedUtf8IsRepaired) {
    auto url =
        parse(std::string("https://h/a\xFF"
                          "b?\xC3"));
    ASSERT_TRUE(url);
    // Each bad byte becomes U+FFFD, whose UTF-8 bytes EF BF BD are then percent-encoded: once for
    // 0xFF in the path and once for the lone lead byte 0xC3 that ends the query.
    EXPECT_EQ(url->href(), "https://h/a%EF%BF%BDb?%EF%BF%BD");
}

}  // namespace
}  // namespace tallyhop::url
