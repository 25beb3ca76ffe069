/*
 * Checks the parsing, printing and ordering of semantic versions. A parsed version holds three
 * 64-bit numbers and two lists of identifiers, and printing it gives back the text it was read
 * from. Comparison uses the numbers and the pre-release list but not the build list, so two
 * versions can be equal and still print differently.
 */
#include "base/semver.h"

#include <gtest/gtest.h>

namespace tallyhop {
namespace {

TEST(SemVer, ParsesValidVersions) {
    struct Case {
        const char* text;
        std::uint64_t major, minor, patch;
        std::vector<std::string> pre, build;
    };
    // The first hyphen after the numbers opens the pre-release part and later ones belong to its
    // identifiers, so "1.0.0---RC-SNAPSHOT.12" starts with "--RC-SNAPSHOT". Once a plus is seen,
    // hyphens belong to the build part. "0A" may begin with a zero because it is not a number. The
    // last case is 2^64 - 1, the largest value that fits.
    const Case cases[] = {
        {"1.0.0", 1, 0, 0, {}, {}},
        {"0.0.4", 0, 0, 4, {}, {}},
        {"10.20.30", 10, 20, 30, {}, {}},
        {"1.1.2-prerelease+meta", 1, 1, 2, {"prerelease"}, {"meta"}},
        {"1.0.0-alpha.1", 1, 0, 0, {"alpha", "1"}, {}},
        {"1.0.0-alpha-a.b-c-somethinglong+build.1-aef.1-its-okay",
         1,
         0,
         0,
         {"alpha-a", "b-c-somethinglong"},
         {"build", "1-aef", "1-its-okay"}},
        {"1.0.0+0.build.1-rc.10000aaa-kk-0.1",
         1,
         0,
         0,
         {},
         {"0", "build", "1-rc", "10000aaa-kk-0", "1"}},
        {"1.0.0-0A.is.legal", 1, 0, 0, {"0A", "is", "legal"}, {}},
        {"1.0.0+001", 1, 0, 0, {}, {"001"}},  // build identifiers may have leading zeros
        {"1.0.0---RC-SNAPSHOT.12", 1, 0, 0, {"--RC-SNAPSHOT", "12"}, {}},
        {"18446744073709551615.0.0", 18446744073709551615ull, 0, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = SemVer::parse(c.text);
        ASSERT_TRUE(v) << v.error().message;
        EXPECT_EQ(v->major, c.major);
        EXPECT_EQ(v->minor, c.minor);
        EXPECT_EQ(v->patch, c.patch);
        EXPECT_EQ(v->pre_release, c.pre);
        EXPECT_EQ(v->build, c.build);
        EXPECT_EQ(v->to_string(), c.text);
    }
}

TEST(SemVer, RejectsInvalidVersions) {
    // 18446744073709551616 is 2^64, one too large, and must fail rather than wrap to 0. "0123" is
    // refused as a numeric pre-release identifier, though a build identifier may look like that.
    const char* cases[] = {
        "",
        "1",
        "1.2",
        "1.2.3.4",
        "01.1.1",
        "1.01.1",
        "1.1.01",
        "v1.2.3",
        " 1.2.3",
        "1.2.3 ",
        "1.2.3-",
        "1.2.3+",
        "1.2.3-0123",
        "1.2.3-0123.0123",
        "1.2.3-alpha..1",
        "1.2.3-alpha_1",
        "1.2.3+build..1",
        "1.2.3+b$",
        "-1.2.3",
        "1.-2.3",
        "a.b.c",
        "1.2.a",
        "18446744073709551616.0.0",
        "1.2.3-+",
        "+invalid",
        "1.2.3----RC-SNAPSHOT.12.09.1--..12",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto v = SemVer::parse(text);
        ASSERT_FALSE(v);
        EXPECT_NE(v.error().message.find("invalid semantic version"), std::string::npos);
    }
    EXPECT_EQ(SemVer::parse("01.1.1").error().message,
              "invalid semantic version \"01.1.1\": major version has a leading zero");
}

TEST(SemVer, OrdersByPrecedence) {
    // Strictly increasing, from the standard's own examples.
    const char* ordered[] = {
        "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
        "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
        "1.0.0-rc.1",  "1.0.0",         "2.0.0",
        "2.1.0",       "2.1.1",
    };
    // Comparing neighbours is enough for a strict order. The list covers a shorter list of
    // identifiers before a longer one with the same start, 2 before 11, and a pre-release before
    // its release.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        SCOPED_TRACE(std::string(ordered[i]) + " < " + ordered[i + 1]);
        auto a = *SemVer::parse(ordered[i]);
        auto b = *SemVer::parse(ordered[i + 1]);
        EXPECT_LT(a, b);
        EXPECT_GT(b, a);
    }
    EXPECT_LT(*SemVer::parse("1.0.0-2"), *SemVer::parse("1.0.0-10"));  // numeric, not textual
    // A numeric identifier ranks below one with letters, however large the number is.
    EXPECT_LT(*SemVer::parse("1.0.0-999"), *SemVer::parse("1.0.0-a"));
}

TEST(SemVer, IgnoresBuildMetadataInPrecedence) {
    auto a = *SemVer::parse("1.0.0+20130313144700");
    auto b = *SemVer::parse("1.0.0+exp.sha.5114f85");
    // Equality follows precedence, so it is not a test for the same text; to_string still tells
    // the two apart.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, *SemVer::parse("1.0.0"));
    EXPECT_NE(a.to_string(), b.to_string());
}

}  // namespace
}  // namespace tallyhop
