// The application's open windows by label. Main thread only: windows are created, found and
// removed on the main thread, and other threads reach them through Application::run_on_main.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tallyhop::app {

class WindowRegistry {
public:
    // Adds a window under its label; false (and no change) when the label is taken.
    bool add(platform::Window& window);
    // Removes the window with this label; false when there was none.
    bool remove(std::string_view label);

    // The window whose label, or whose web view's label, is `label`; null when none.
    platform::Window* find(std::string_view label) const;

    bool empty() const { return m_windows.empty(); }
    std::size_t size() const { return m_windows.size(); }
    std::vector<std::string> labels() const;
    // What each open web view's page calls carry, its evaluator included.
    std::vector<platform::PageCaller> page_callers() const;
    std::vector<platform::Window*> windows() const;

private:
    std::map<std::string, platform::Window*, std::less<>> m_windows;
};

}  // namespace tallyhop::app
