// The run cycle: the core's answers to the platform's life-cycle and window callbacks, from launch
// completion to the exit event. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lifecycle_event.h"
#include "app/shell_builder.h"
#include "platform/platform.h"

namespace tallyhop::app {

class Application;

class RunCycle {
public:
    using Observer = std::function<void(const LifecycleEvent&)>;
    // Offered the exit request; returns true to prevent it.
    using ExitGuard = std::function<bool()>;

    RunCycle(Application& app, SetupStep setup_step);

    // The hooks the platform's event loop calls.
    platform::LifecycleHooks lifecycle_hooks();
    // The hooks of a window with this label.
    platform::WindowHooks window_hooks(std::string label);

    // Services and the shell's own parts see each life-cycle event. (The shell's own reaction to
    // an event is in the handlers below; nothing outside them refuses or alters one.)
    void add_observer(Observer observer);
    void add_exit_guard(ExitGuard guard);

    // The loop stopped with `code`: the exit event, unless it was already delivered.
    void loop_exited(int code);

private:
    void launch_finished();
    void ready();
    void will_terminate();
    bool reopen(bool has_visible_windows);
    void open_urls(std::vector<std::string> urls);
    void menu_item_activated(std::string_view item_id);
    void close_requested(const std::string& label);
    void destroyed(const std::string& label);
    void window_event(const std::string& label, const platform::WindowEvent& event);
    void request_exit();
    void deliver_exit(int code);
    void report(const LifecycleEvent& event);

    Application& m_app;
    SetupStep m_setup_step;
    std::vector<Observer> m_observers;
    std::vector<ExitGuard> m_exit_guards;
    bool m_ready = false;
    bool m_exit_delivered = false;
};

}  // namespace tallyhop::app
