// AppKit's close question, worked out without AppKit. AppKit asks windowShouldClose: and closes
// the window itself when the answer is yes; a no from a close the user chose in the menu plays
// the refusal sound. The core answers while it is asked, by destroying the window or not, so a
// destroy during the question is the yes (AppKit then closes the window), and a destroy at any
// other time closes the window at once.
#pragma once

namespace tallyhop::platform::macos {

class CloseQuestion {
public:
    // windowShouldClose: begins to ask the core.
    void begin() {
        m_asking = true;
        m_approved = false;
    }
    // The core destroys the window. True when the window must be closed now (not while asked).
    bool destroy() {
        if (m_asking) {
            m_approved = true;
            return false;
        }
        return true;
    }
    // windowShouldClose:'s answer.
    bool end() {
        m_asking = false;
        return m_approved;
    }

private:
    bool m_asking = false;
    bool m_approved = false;
};

}  // namespace tallyhop::platform::macos
