// The bound on a web process's memory, by the machine's memory.
#include "platform/web_process_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace tallyhop::platform {
namespace {

TEST(WebProcessMemory, HalfTheMachineBetweenAQuarterGibAndTwoGib) {
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 256},     {300, 256},   {512, 256},    {1024, 512},
        {3000, 1500}, {4096, 2048}, {24099, 2048}, {1u << 20, 2048},
    };
    for (const auto& [total, limit] : cases) {
        EXPECT_EQ(web_process_memory_bound(total).limit_mib, limit) << total;
    }
    EXPECT_EQ(web_process_memory_bound(8192).poll_interval_seconds, 1.0);
}

}  // namespace
}  // namespace tallyhop::platform
