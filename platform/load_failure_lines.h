// The line a failed load writes to standard error, bounded and summarised: a page can fail loads
// of huge addresses as often as it likes, and each would otherwise write its whole address again.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/repeated_lines.h"

namespace tallyhop::platform {

class LoadFailureLines {
public:
    explicit LoadFailureLines(RepeatedLineLimits limits = {},
                              RepeatedLines::Clock clock = std::chrono::steady_clock::now)
        : m_lines("could not load", limits, std::move(clock)) {}

    // The lines to write for a load of `address` that failed with `reason` (the engine's
    // message): "tallyhop: could not load ADDRESS: REASON", both cut and escaped, unless a line
    // about the address was written within the last minute; then the count of those held back.
    std::vector<std::string> failed(std::string_view address, std::string_view reason);

private:
    RepeatedLines m_lines;
};

}  // namespace tallyhop::platform
