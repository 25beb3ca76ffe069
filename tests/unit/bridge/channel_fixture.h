// A channel whose scripts are recorded, over a pending-data table of its own: the fixture of the
// channel tests and of the tests that fetch what a channel parks.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bridge/channel.h"
#include "bridge/pending_channel_data.h"

namespace tallyhop::test {

class ChannelFixture : public ::testing::Test {
protected:
    bridge::PendingChannelData pending;
    std::vector<std::string> scripts;
    bridge::Channel make() {
        return bridge::Channel(
            9, [this](std::string s) { scripts.push_back(std::move(s)); }, pending);
    }
};

// A JSON string of exactly `size` bytes, quotes included.
inline std::string json_of_size(std::size_t size) {
    return "\"" + std::string(size - 2, 'x') + "\"";
}

}  // namespace tallyhop::test
