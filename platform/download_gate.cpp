/*
 * Rations the downloads a page may start against the user's last gesture. user_gesture() stamps
 * the time and refills the share, and admit() spends that share until it is used up or the gesture
 * is too old. The first refusal after a gesture brings its reason and a notice built by
 * refusal_notice(); later ones come back bare until the next gesture resets the told flag.
 */
#include "platform/download_gate.h"

#include "platform/translation.h"

namespace tallyhop::platform {

std::string refusal_notice(DownloadRefusal refusal, const Translation& translation) {
    switch (refusal) {
        case DownloadRefusal::none:
            break;
        case DownloadRefusal::too_many: {
            const std::string count = std::to_string(DownloadGate::downloads_per_gesture);
            return fill_placeholders(
                translation.translate_plural(
                    "The page wanted to download more than {count} file at once; the others "
                    "were not saved.",
                    "The page wanted to download more than {count} files at once; the others "
                    "were not saved.",
                    DownloadGate::downloads_per_gesture),
                {{"count", count}});
        }
        case DownloadRefusal::no_gesture:
            return translation.translate(
                "The page wanted to download a file without a click or key press; it was not "
                "saved.");
    }
    return {};
}

void DownloadGate::user_gesture(Clock::time_point now) {
    m_gesture = now;
    m_admitted = 0;
    m_told = false;
}

DownloadAdmission DownloadGate::admit(Clock::time_point now) {
    // Before the first gesture this is false, and so it is for a time earlier than the gesture;
    // exactly five seconds after it still counts.
    const bool recent = m_gesture && now >= *m_gesture && now - *m_gesture <= gesture_lifetime;
    if (recent && m_admitted < downloads_per_gesture) {
        ++m_admitted;
        return {true, DownloadRefusal::none, {}};
    }
    if (m_told) {
        return {false, DownloadRefusal::none, {}};
    }
    m_told = true;
    const DownloadRefusal refusal =
        recent ? DownloadRefusal::too_many : DownloadRefusal::no_gesture;
    return {false, refusal, refusal_notice(refusal, untranslated())};
}

}  // namespace tallyhop::platform
