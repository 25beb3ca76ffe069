// Which downloads a page may start: only shortly after the user's own key press or click in the
// shell's web view, and only a few per such gesture, as browsers allow. The user is told once
// about the downloads refused since the last gesture, however many there were, so a page can
// neither fill the download folder nor flood the desktop with notifications.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tallyhop::platform {

struct DownloadAdmission {
    bool allowed = false;
    // The one notification about refused downloads since the user's last gesture; empty when
    // the download is allowed or the user was already told.
    std::string notice;
};

class DownloadGate {
public:
    using Clock = std::chrono::steady_clock;
    // How long after a key press or click a page may still start downloads.
    static constexpr Clock::duration gesture_lifetime = std::chrono::seconds(5);
    static constexpr int downloads_per_gesture = 10;

    // A key press or click of the user in a web view.
    void user_gesture(Clock::time_point now);
    // A download a page starts at `now`.
    DownloadAdmission admit(Clock::time_point now);

private:
    std::optional<Clock::time_point> m_gesture;
    int m_admitted = 0;
    bool m_told = false;
};

}  // namespace tallyhop::platform
