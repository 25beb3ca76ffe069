// What a window does when its page's web process ends without the shell asking: the page is
// loaded again once; a second end within 30 s of the one before shows the shell's own page with
// a Reload button instead, so a page that kills its process at once is not reloaded in a loop.
// Both backends follow it.
#pragma once

#include <chrono>
#include <optional>

namespace tallyhop::platform {

class CrashRecovery {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds repeat_window{30};

    enum class Next { reload, show_page };

    // One more end of the web process, at `now`.
    Next process_ended(Clock::time_point now);

private:
    std::optional<Clock::time_point> m_last_end;
};

}  // namespace tallyhop::platform
