// Repeated lines about one subject: one per period, then a count; and a bound on lines about new
// subjects per period. The clock is moved by hand.
#include "base/repeated_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyhop {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class RepeatedLinesTest : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    RepeatedLines lines{
        "could not load", {.period = 60s, .lines_per_period = 3}, [this] { return now; }};

    Lines add(const std::string& subject) { return lines.add(subject, "line about " + subject); }
};

TEST_F(RepeatedLinesTest, OneLinePerSubjectAndPeriodThenACount) {
    const struct {
        std::chrono::seconds at;
        const char* subject;
        Lines written;
    } steps[] = {
        {0s, "a", {"line about a"}},
        {1s, "a", {}},
        {2s, "b", {"line about b"}},
        {59s, "a", {}},
        {59s, "a", {}},
        // The period of "a" is over: its count, then the new line starts a new period.
        {60s, "a", {"tallyhop: could not load a: 3 more times within a minute", "line about a"}},
        {61s, "a", {}},
        // "b" was never repeated: no count.
        {62s, "b", {"line about b"}},
        {125s, "c", {"tallyhop: could not load a: 1 more time within a minute", "line about c"}},
    };
    for (const auto& step : steps) {
        now = std::chrono::steady_clock::time_point(std::chrono::hours(1)) + step.at;
        EXPECT_EQ(add(step.subject), step.written) << step.at.count() << " s " << step.subject;
    }
}

TEST_F(RepeatedLinesTest, NewSubjectsBeyondTheLimitAreCountedTogether) {
    EXPECT_EQ(add("a"), Lines{"line about a"});
    EXPECT_EQ(add("b"), Lines{"line about b"});
    EXPECT_EQ(add("c"), Lines{"line about c"});
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(add("other " + std::to_string(i)), Lines{});
    }
    EXPECT_EQ(lines.due(), Lines{});
    now += 60s;
    EXPECT_EQ(lines.due(),
              (Lines{"tallyhop: could not load 1000 more addresses within a minute; not listed"}));
    EXPECT_EQ(lines.due(), Lines{});
    EXPECT_EQ(add("d"), Lines{"line about d"});
}

// A flood: 100,000 failures of 1,000 subjects within a minute write 3 lines, then 2 count lines.
TEST_F(RepeatedLinesTest, AFloodWritesAFewLines) {
    std::size_t written = 0;
    for (int i = 0; i < 100000; ++i) {
        now += 500us;
        written += add("s" + std::to_string(i % 1000)).size();
    }
    EXPECT_EQ(written, 3u);
    now += 60s;
    EXPECT_EQ(lines.due().size(), 4u);  // three subjects' counts and the others'
}

}  // namespace
}  // namespace tallyhop
