// Which downloads a page may start: only shortly after the user's own key press or click in the
// shell's web view, and only a few per such gesture, as browsers allow. The user is told once
// about the downloads refused since the last gesture, however many there were, so a page can
// neither fill the download folder nor flood the desktop with notifications.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tallyhop::platform {

class Translation;

enum class DownloadRefusal {
    none,        // allowed, or refused after the user was told
    no_gesture,  // no key press or click shortly before
    too_many,    // more than a gesture's share
};

struct DownloadAdmission {
    bool allowed = false;
    // Why the user is told about refused downloads: once since their last gesture.
    DownloadRefusal refusal = DownloadRefusal::none;
    // The notice in English (standard error, and the macOS notification); empty with no refusal.
    std::string notice;
};

// The notice about a refusal in the user's language; "" for none.
std::string refusal_notice(DownloadRefusal refusal, const Translation& translation);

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
