#include "app/launch_throttle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyhop::app {
namespace {

using namespace std::chrono_literals;
using Verdict = LaunchVerdict;

struct Step {
    int at_ms;
    const char* target;
    Verdict verdict;
};

struct ThrottleCase {
    const char* name;
    std::vector<Step> steps;
};

// A clock that the steps move by hand.
class ManualClock {
public:
    std::chrono::steady_clock::time_point now() const { return m_start + m_offset; }
    void set(std::chrono::milliseconds offset) { m_offset = offset; }

private:
    std::chrono::steady_clock::time_point m_start{std::chrono::hours(1)};
    std::chrono::milliseconds m_offset{0};
};

class LaunchThrottleTest : public ::testing::TestWithParam<ThrottleCase> {};

// Default limits: a repeat within 2 s of the last request, more than 5 launches within 10 s.
TEST_P(LaunchThrottleTest, AdmitsAsTheLimitsSay) {
    ManualClock clock;
    LaunchThrottle throttle({}, [&clock] { return clock.now(); });
    for (const Step& step : GetParam().steps) {
        clock.set(std::chrono::milliseconds(step.at_ms));
        EXPECT_EQ(throttle.admit(step.target), step.verdict)
            << step.target << " at " << step.at_ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchThrottleTest,
    ::testing::Values(
        // A repeat within the window of the last request is dropped and keeps the window open.
        ThrottleCase{"RepeatsOfOneTargetLaunchOnceWhileTheyKeepComing",
                     {{0, "https://a.example/", Verdict::launch},
                      {1, "https://a.example/", Verdict::drop_repeat},
                      {1999, "https://a.example/", Verdict::drop_repeat},
                      {1999, "https://b.example/", Verdict::launch},
                      {3998, "https://a.example/", Verdict::drop_repeat},
                      {5998, "https://a.example/", Verdict::launch},
                      {5999, "https://a.example/", Verdict::drop_repeat}}},
        ThrottleCase{"TargetsDifferingOnlyInCaseAreDifferent",
                     {{0, "https://a.example/x", Verdict::launch},
                      {0, "https://a.example/X", Verdict::launch}}},
        ThrottleCase{"BeyondTheRateDropsAndReportsOncePerBurst",
                     {{0, "https://1.example/", Verdict::launch},
                      {1, "https://2.example/", Verdict::launch},
                      {2, "https://3.example/", Verdict::launch},
                      {3, "https://4.example/", Verdict::launch},
                      {4, "https://5.example/", Verdict::launch},
                      {5, "https://6.example/", Verdict::drop_new_burst},
                      {6, "https://7.example/", Verdict::drop_over_rate},
                      {7, "https://6.example/", Verdict::drop_over_rate},
                      {8, "https://1.example/", Verdict::drop_repeat},
                      {9999, "https://8.example/", Verdict::drop_over_rate},
                      // The first launch leaves the window: one more may go; the drops after
                      // it still belong to the burst.
                      {10000, "https://8.example/", Verdict::launch},
                      {10000, "https://9.example/", Verdict::drop_over_rate},
                      {10001, "https://9.example/", Verdict::launch}}},
        ThrottleCase{"ARateWindowWithoutDropsEndsTheBurst",
                     {{0, "https://1.example/", Verdict::launch},
                      {1, "https://2.example/", Verdict::launch},
                      {2, "https://3.example/", Verdict::launch},
                      {3, "https://4.example/", Verdict::launch},
                      {4, "https://5.example/", Verdict::launch},
                      {5, "https://6.example/", Verdict::drop_new_burst},
                      {10004, "https://a.example/", Verdict::launch},
                      {10005, "https://b.example/", Verdict::launch},
                      {10006, "https://c.example/", Verdict::launch},
                      {10007, "https://d.example/", Verdict::launch},
                      {10008, "https://e.example/", Verdict::launch},
                      {10009, "https://f.example/", Verdict::drop_new_burst},
                      {10010, "https://g.example/", Verdict::drop_over_rate}}},
        ThrottleCase{"TheRateWindowSlides",
                     {{0, "https://1.example/", Verdict::launch},
                      {3000, "https://2.example/", Verdict::launch},
                      {6000, "https://3.example/", Verdict::launch},
                      {9000, "https://4.example/", Verdict::launch},
                      {9500, "https://5.example/", Verdict::launch},
                      {12999, "https://6.example/", Verdict::launch},
                      {13000, "https://7.example/", Verdict::launch},
                      {13001, "https://8.example/", Verdict::drop_new_burst},
                      {30000, "https://8.example/", Verdict::launch}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A launched target is forgotten only when it was not asked for within the repeat window, however
// many targets are remembered besides it.
TEST(LaunchThrottleMemory, ForgetsATargetOnlyAfterTheRepeatWindow) {
    ManualClock clock;
    LaunchThrottle throttle({.max_launches = 1000}, [&clock] { return clock.now(); });
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(throttle.admit("t" + std::to_string(i)), Verdict::launch) << i;
    }
    clock.set(1999ms);
    EXPECT_EQ(throttle.admit("t0"), Verdict::drop_repeat);  // and remembered until 3999 ms
    clock.set(2000ms);
    EXPECT_EQ(throttle.admit("t1"), Verdict::launch);  // not asked since 0 ms: forgotten
    clock.set(3998ms);
    EXPECT_EQ(throttle.admit("t0"), Verdict::drop_repeat);
    EXPECT_EQ(throttle.admit("t1"), Verdict::drop_repeat);
    clock.set(3999ms);
    EXPECT_EQ(throttle.admit("t499"), Verdict::launch);
}

// Many targets, each asked for again and again at a steady interval for a long while, with the
// default limits (a repeat within 2 s, 5 launches within 10 s): how many launches each target
// gets. Asked less than 2 s apart, no target is ever launched twice, however many there are.
struct ManyTargetsCase {
    const char* name;
    int targets;
    int interval_ms;
    int duration_s;
    int launches_per_target;  // every target gets exactly this many
};

class LaunchThrottleManyTargets : public ::testing::TestWithParam<ManyTargetsCase> {};

TEST_P(LaunchThrottleManyTargets, EachTargetLaunchesAsOftenAsItsGapsAllow) {
    const ManyTargetsCase& c = GetParam();
    ManualClock clock;
    LaunchThrottle throttle({}, [&clock] { return clock.now(); });
    std::vector<int> launches(std::size_t(c.targets), 0);
    std::vector<std::chrono::milliseconds> launch_times;
    for (int at = 0; at <= c.duration_s * 1000; at += c.interval_ms) {
        clock.set(std::chrono::milliseconds(at));
        for (int target = 0; target < c.targets; ++target) {
            // The same order every round: the first targets would be launched first again.
            if (throttle.admit("https://other.example/" + std::to_string(target)) ==
                Verdict::launch) {
                ++launches[std::size_t(target)];
                launch_times.emplace_back(at);
            }
        }
    }
    for (int target = 0; target < c.targets; ++target) {
        EXPECT_EQ(launches[std::size_t(target)], c.launches_per_target) << "target " << target;
    }
    // And the rate holds: never more than 5 launches within 10 s.
    for (std::size_t i = 5; i < launch_times.size(); ++i) {
        EXPECT_GE(launch_times[i] - launch_times[i - 5], 10s) << "launch " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchThrottleManyTargets,
    ::testing::Values(
        // 20 targets every second for 50 s: 5 launches each 10 s, all 20 by 30 s, then none.
        ManyTargetsCase{"TwentyEverySecond", 20, 1000, 50, 1},
        ManyTargetsCase{"TwentyEverySecondForTenMinutes", 20, 1000, 600, 1},
        // 100 targets: the last ones launch after 190 s; none launches twice.
        ManyTargetsCase{"HundredEverySecond", 100, 1000, 400, 1},
        ManyTargetsCase{"HundredJustInsideTheWindow", 100, 1999, 400, 1},
        // Asked exactly 2 s apart, the window has passed: each request launches again.
        ManyTargetsCase{"TwoAtTheWindow", 2, 2000, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The opener the window uses: a flood of a thousand distinct targets starts the launcher five
// times and writes one line; dropped calls are errors; the launcher's own error comes through.
TEST(ThrottledOpenerTest, AThousandRefusedNavigationsStartAHandfulOfLaunches) {
    ManualClock clock;
    std::vector<std::string> launched;
    std::vector<std::string> lines;
    bool launcher_fails = false;
    auto opener = throttled_opener(
        [&](std::string_view target) -> Result<void> {
            launched.emplace_back(target);
            if (launcher_fails) {
                return make_error("No such file or directory");
            }
            return {};
        },
        LaunchThrottle({}, [&clock] { return clock.now(); }),
        [&](std::string_view line) { lines.emplace_back(line); });

    int failed = 0;
    for (int i = 0; i < 1000; ++i) {
        clock.set(std::chrono::milliseconds(i * 2));
        failed += opener("https://other.example/" + std::to_string(i)) ? 0 : 1;
    }
    EXPECT_EQ(launched.size(), 5u);
    EXPECT_EQ(failed, 995);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "tallyhop: more than 5 links handed to the system launcher within 10 s; dropping "
              "the rest of this burst");

    clock.set(20s);
    launcher_fails = true;
    auto result = opener("https://other.example/later");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "No such file or directory");
    EXPECT_EQ(launched.back(), "https://other.example/later");
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace tallyhop::app
