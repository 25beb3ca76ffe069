// The "could not load" line: bounded, escaped and summarised, whatever address a page fails.
#include "platform/load_failure_lines.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

using namespace std::chrono_literals;

TEST(LoadFailureLines, BoundedEscapedAndSummarised) {
    auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    LoadFailureLines lines({}, [&now] { return now; });

    EXPECT_EQ(lines.failed("https://tallyhop.app/", "Could not connect: Connection refused"),
              std::vector<std::string>{
                  "tallyhop: could not load https://tallyhop.app/: Could not connect: "
                  "Connection refused"});

    const std::string huge = "https://tallyhop.app/x?" + std::string(256 * 1024, 'a');
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (int i = 0; i < 100; ++i) {
        now += 100ms;
        // The engine's message may quote the address, and a line break.
        for (const std::string& line : lines.failed(huge + std::to_string(i), "bad\n" + huge)) {
            bytes += line.size();
            ++count;
            EXPECT_EQ(line.find('\n'), std::string::npos);
            EXPECT_TRUE(line.starts_with("tallyhop: could not load https://tallyhop.app/x?aaa"));
            EXPECT_NE(line.find("...: bad\\nhttps://"), std::string::npos) << line;
        }
    }
    // One line: the addresses differ only past the part that is shown.
    EXPECT_EQ(count, 1u);
    EXPECT_LE(bytes, 600u);
    now += 60s;
    const std::string shown = "https://tallyhop.app/x?" + std::string(174, 'a') + "...";
    EXPECT_EQ(lines.failed(huge, "again").front(),
              "tallyhop: could not load " + shown + ": 99 more times within a minute");
}

}  // namespace
}  // namespace tallyhop::platform
