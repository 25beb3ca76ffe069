// Domain names in hosts: the IDNA conformance data through the URL parser, as browsers run it,
// and the strict mode and display form that the data does not reach.
#include <gtest/gtest.h>

#include <string>

#include "conformance_data.h"
#include "url/idna.h"
#include "url/url.h"

namespace tallyhop::url {
namespace {

using nlohmann::json;

// Each case is the host of "https://<input>/x": null output means the URL does not parse. The
// empty input is left out: "https:///x" takes "x" as its host, so it cannot test an empty host.
TEST(Idna, IdnaTestV2Data) {
    json cases = testing::load_json(std::string(TALLYHOP_TEST_DATA_DIR) + "/IdnaTestV2.json");
    int checked = 0;
    for (const json& entry : cases) {
        if (!entry.is_object() || entry["input"] == "") {
            continue;
        }
        ++checked;
        std::string input = entry["input"];
        std::string comment = entry.value("comment", "");
        auto url = parse("https://" + input + "/x");
        if (entry["output"].is_null()) {
            EXPECT_FALSE(url) << input << " (" << comment << ") -> " << url->href();
            continue;
        }
        std::string output = entry["output"];
        ASSERT_TRUE(url) << input << " (" << comment << ")";
        EXPECT_EQ(url->host(), output) << input;
        EXPECT_EQ(url->hostname(), output) << input;
        EXPECT_EQ(url->pathname(), "/x") << input;
        EXPECT_EQ(url->href(), "https://" + output + "/x") << input;
    }
    EXPECT_GT(checked, 2600);
}

TEST(Idna, StrictModeAppliesHyphenAndStd3Rules) {
    const struct {
        const char* input;
        const char* lenient;  // nullptr: failure
        const char* strict;
    } cases[] = {
        {"B\xC3\xBC"
         "cher.Example",
         "xn--bcher-kva.example", "xn--bcher-kva.example"},
        {"\xE2\x98\x95.example", "xn--53h.example", "xn--53h.example"},
        {"-x.example", "-x.example", nullptr},
        {"x-.example", "x-.example", nullptr},
        {"ab--c.example", "ab--c.example", nullptr},
        {"a_b.example", "a_b.example", nullptr},
        {"a..b", "a..b", nullptr},
        {"example.com.", "example.com.", "example.com."},
        // Punycode labels: invalid, or decoding to something not in processed form.
        {"xn--a.example", "xn--a.example", nullptr},
        {"xn--8i7caa", "xn--8i7caa", nullptr},
    };
    for (const auto& entry : cases) {
        auto lenient = domain_to_ascii(entry.input);
        ASSERT_EQ(bool(lenient), entry.lenient != nullptr) << entry.input;
        if (lenient) {
            EXPECT_EQ(*lenient, entry.lenient) << entry.input;
        }
        auto strict = domain_to_ascii(entry.input, true);
        ASSERT_EQ(bool(strict), entry.strict != nullptr) << entry.input;
        if (strict) {
            EXPECT_EQ(*strict, entry.strict) << entry.input;
        }
    }
}

TEST(Idna, StrictModeLimitsLengths) {
    const std::string label63(63, 'a');
    std::string domain253;
    for (int i = 0; i < 3; ++i) {
        domain253 += label63 + ".";
    }
    domain253 += std::string(61, 'a');
    const struct {
        std::string input;
        bool strict_accepts;
    } cases[] = {
        {label63 + ".example", true}, {label63 + "a.example", false}, {domain253, true},
        {domain253 + ".", true},  // the root label does not count
        {domain253 + "a", false},
    };
    for (const auto& entry : cases) {
        EXPECT_TRUE(domain_to_ascii(entry.input)) << entry.input.size();
        EXPECT_EQ(bool(domain_to_ascii(entry.input, true)), entry.strict_accepts)
            << entry.input.size();
    }
}

TEST(Idna, DomainToAsciiFailures) {
    for (const char* input : {"", "a b", "a<b", "a%b", "\xEF\xBF\xBD.example",
                              "a\xE2\x80\x8D"
                              "b.example",      // a joiner where none may stand
                              "1.\xD7\x90"}) {  // a digit label in a right-to-left domain
        EXPECT_FALSE(domain_to_ascii(input)) << input;
    }
}

TEST(Idna, DomainToUnicodeDecodesValidDomains) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"xn--bcher-kva.example",
         "b\xC3\xBC"
         "cher.example"},
        {"example.com", "example.com"},
        {"xn--mgbh0fb.xn--kgbechtv",
         "\xD9\x85\xD8\xAB\xD8\xA7\xD9\x84.\xD8\xA5\xD8\xAE\xD8\xAA\xD8\xA8\xD8\xA7\xD8\xB1"},
        // Errors leave the domain as it is, so parsing and display round-trip.
        {"xn--8i7caa", "xn--8i7caa"},
        {"xn--a.example", "xn--a.example"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(domain_to_unicode(entry.input), entry.output) << entry.input;
    }
}

}  // namespace
}  // namespace tallyhop::url
