/*
 * Maps labels to open windows for lookups and for lists of all of them. It stores bare pointers
 * and owns no window, so an entry must be removed before its window object is freed. The lists are
 * copies in label order, not in order of opening, so the registry may change while a caller walks
 * one.
 */
#include "app/window_registry.h"

namespace tallyhop::app {

bool WindowRegistry::add(platform::Window& window) {
    // emplace leaves an existing entry untouched and reports that as false in second.
    return m_windows.emplace(window.label(), &window).second;
}

bool WindowRegistry::remove(std::string_view label) {
    auto found = m_windows.find(label);
    if (found == m_windows.end()) {
        return false;
    }
    m_windows.erase(found);
    return true;
}

platform::Window* WindowRegistry::find(std::string_view label) const {
    if (auto found = m_windows.find(label); found != m_windows.end()) {
        return found->second;
    }
    // A window's own label wins; web view labels are searched only when no window label matches,
    // and the first match in label order is returned.
    for (const auto& [name, window] : m_windows) {
        if (window->webview().label() == label) {
            return window;
        }
    }
    return nullptr;
}

std::vector<std::string> WindowRegistry::labels() const {
    std::vector<std::string> labels;
    for (const auto& [name, window] : m_windows) {
        labels.push_back(name);
    }
    return labels;
}

std::vector<platform::PageCaller> WindowRegistry::page_callers() const {
    std::vector<platform::PageCaller> callers;
    callers.reserve(m_windows.size());
    for (const auto& [name, window] : m_windows) {
        callers.push_back(window->webview().page_caller());
    }
    return callers;
}

std::vector<platform::Window*> WindowRegistry::windows() const {
    std::vector<platform::Window*> windows;
    for (const auto& [name, window] : m_windows) {
        windows.push_back(window);
    }
    return windows;
}

}  // namespace tallyhop::app
