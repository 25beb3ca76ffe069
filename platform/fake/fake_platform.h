// An in-memory platform for unit tests: it records what the core asked of it (windows with their
// settings and hooks, menus, scripts as the page gets them, activation calls, exit codes) and runs
// posted tasks from a queue, so that start-up, the run cycle and close decisions run without a
// display.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/application_menu.h"
#include "platform/page_script_queue.h"
#include "platform/platform.h"

namespace tallyhop::platform::fake {

// Records what reaches the page and which editing commands were asked for. Scripts take the same
// route whether they come through evaluate_script() or through the page caller, because the former
// only forwards to the caller's evaluator.
class FakeWebView : public WebView {
public:
    // `post` hands a task to the platform's main queue.
    FakeWebView(std::string label, std::function<void(std::function<void()>)> post)
        : m_label(std::move(label)), m_lifetime(std::make_shared<FakeWebView*>(this)) {
        m_caller.webview_label = m_label;
        m_caller.window_label = m_label;
        m_caller.lifetime = m_lifetime;
        // The evaluator gets the lifetime as a weak pointer, so a copy of the caller kept
        // elsewhere does not hold the lifetime open after end_lifetime().
        m_caller.evaluate = evaluator(m_lifetime, std::move(post));
    }

    std::string label() const override { return m_label; }
    std::string window_label() const override { return m_label; }
    std::string url() const override { return m_url; }
    const PageCaller& page_caller() const override { return m_caller; }
    void evaluate_script(std::string script) override { m_caller.evaluate(std::move(script)); }
    void print() override { actions.push_back("print"); }
    // The zoom factor is not recorded, only that a zoom was asked for.
    void set_zoom(double) override { actions.push_back("zoom"); }
    void set_focus() override { actions.push_back("focus"); }
    void copy() override { actions.push_back("copy"); }
    void cut() override { actions.push_back("cut"); }
    void paste() override { actions.push_back("paste"); }
    void select_all() override { actions.push_back("select_all"); }
    void undo() override { actions.push_back("undo"); }
    void redo() override { actions.push_back("redo"); }

    // The view is destroyed: its evaluator drops what comes after.
    void end_lifetime() { m_lifetime.reset(); }

    // Each evaluation the page got, in order (joined scripts as one).
    std::vector<std::string> scripts;
    // Commands and scripts go into separate lists, so their order relative to each other cannot be
    // read back.
    std::vector<std::string> actions;
    std::string m_url;

private:
    // As a real platform's: the scripts go through the view's queue, and run on the main queue
    // only if the web view still exists then.
    static PageScriptEvaluator evaluator(std::weak_ptr<FakeWebView*> lifetime,
                                         std::function<void(std::function<void()>)> post) {
        // Shared by the evaluator and the flushes it posts, so a flush that runs after the
        // evaluator is gone still finds its queue.
        auto queue = std::make_shared<PageScriptQueue>();
        auto run = [lifetime](std::vector<std::string> evaluations) {
            // Checked again when the scripts are delivered, since the view may have ended between
            // the posting of a flush and its run; the scripts taken from the queue are then
            // dropped.
            if (auto webview = lifetime.lock()) {
                for (auto& evaluation : evaluations) {
                    (*webview)->scripts.push_back(std::move(evaluation));
                }
            }
        };
        return [lifetime, queue, run, post = std::move(post)](std::string script) {
            // Once the view has ended, a script is dropped before it reaches the queue, and no
            // flush is posted for it.
            if (lifetime.expired()) {
                return;
            }
            switch (queue->add(std::move(script))) {
                // Delivery happens inside this call, on the caller's thread; only the post_flush
                // case goes through the platform's task queue.
                case PageScriptQueue::Next::evaluate_now:
                    run(queue->take_all());
                    break;
                case PageScriptQueue::Next::post_flush:
                    post([queue, run] { run(queue->take_posted()); });
                    break;
                // Nothing is posted for this script here; it stays in the queue.
                case PageScriptQueue::Next::wait:
                    break;
            }
        };
    }

    std::string m_label;
    // Owns a small cell with the view's address, not the view. Locking the weak pointer therefore
    // tells whether the view still counts as existing but does not keep it alive, and the view
    // must stay at the address where it was built.
    std::shared_ptr<FakeWebView*> m_lifetime;
    PageCaller m_caller;
};

// Keeps the settings and hooks it was created with, so a test can fire a hook itself as the
// desktop would. State changes are plain flag flips on m_state and call no hook; only
// request_close() and destroy() do.
class FakeWindow : public Window {
public:
    // `post` hands a task to the platform's main queue.
    FakeWindow(const platform::MainWindowSpec& window_spec, WebViewHooks webview_hooks,
               WindowHooks window_hooks, std::function<void(std::function<void()>)> post)
        : window_spec(window_spec),
          webview_hooks(std::move(webview_hooks)),
          window_hooks(std::move(window_hooks)),
          m_webview(window_spec.label, std::move(post)) {
        m_webview.m_url = window_spec.url;
        m_state.title = window_spec.title;
        m_state.visible = window_spec.visible;
    }

    std::string label() const override { return window_spec.label; }
    WebView& webview() override { return m_webview; }
    FakeWebView& fake_webview() { return m_webview; }
    WindowState state() const override { return m_state; }
    // As the close button: the core decides.
    void request_close() override {
        if (window_hooks.close_requested) {
            window_hooks.close_requested();
        }
    }
    void destroy() override {
        if (destroyed) {
            return;
        }
        // Set before the hook runs, so a destroy() called from within the hook returns at once and
        // the hook fires a single time.
        destroyed = true;
        // Ended before the hook, so a script evaluated from inside the hook no longer reaches the
        // page.
        m_webview.end_lifetime();
        if (window_hooks.destroyed) {
            window_hooks.destroyed();
        }
    }
    void minimize() override { m_state.minimized = true; }
    void toggle_maximize() override { m_state.maximized = !m_state.maximized; }
    void toggle_fullscreen() override { m_state.fullscreen = !m_state.fullscreen; }
    void start_dragging() override {}
    // Only counted: the visible and minimized flags stay as they were.
    void present() override { ++presented; }
    std::optional<Monitor> current_monitor() const override { return monitor; }

    void set_visible(bool visible) { m_state.visible = visible; }
    // What the window reports, as a test sets it.
    WindowState& fake_state() { return m_state; }
    std::optional<Monitor> monitor;

    platform::MainWindowSpec window_spec;
    WebViewHooks webview_hooks;
    WindowHooks window_hooks;
    bool destroyed = false;
    int presented = 0;

private:
    FakeWebView m_webview;
    WindowState m_state;
};

// Plays the desktop for the core: calls are recorded in public members, and run() works through
// the task queue on the calling thread. The mutex guards only that queue, so post_to_main() may
// come from another thread, while the recording members have no lock.
class FakePlatform : public Platform {
public:
    // How long run() waits for a task before it gives up with `idle_exit_code`.
    std::chrono::milliseconds idle_timeout{5000};
    static constexpr int idle_exit_code = -1;

    // Runs the launch completion first, then posted tasks in order until exit() is called.
    int run(LifecycleHooks lifecycle) override {
        hooks = std::move(lifecycle);
        // The thread that calls run() becomes the main thread; until then it is the one that built
        // the platform.
        m_main = std::this_thread::get_id();
        calls.push_back("run");
        {
            std::lock_guard lock(m_mutex);
            // Put at the front, so the launch completion comes before tasks posted ahead of run().
            m_tasks.push_front([this] {
                if (hooks.launch_finished) {
                    hooks.launch_finished();
                }
            });
        }
        // Looked at between tasks only: the task that calls exit() runs to its end, and those
        // queued behind it stay unrun.
        while (!m_exit_code) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                // The wait starts anew for each task, so the timeout limits one idle gap and not
                // the whole run. Giving up skips the "loop stopped" entry, which tells the two
                // endings apart in calls.
                if (!m_wake.wait_for(lock, idle_timeout, [this] { return !m_tasks.empty(); })) {
                    return idle_exit_code;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Runs with the mutex released, because a task may post another one and post_to_main()
            // takes the same mutex.
            task();
        }
        calls.push_back("loop stopped");
        return *m_exit_code;
    }
    void exit(int code) override {
        exit_codes.push_back(code);
        // The first code wins: exit(3) followed by exit(0) makes run() return 3, while exit_codes
        // holds both.
        if (!m_exit_code) {
            m_exit_code = code;
        }
    }
    bool is_main_thread() const override { return std::this_thread::get_id() == m_main; }
    void post_to_main(std::function<void()> task) override {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

    void set_activation_policy_regular() override { calls.push_back("activation policy regular"); }
    void activate_application() override { calls.push_back("activate"); }
    void hide_application() override { calls.push_back("hide"); }
    void show_application() override { calls.push_back("show"); }

    Result<Window*> create_window(const platform::MainWindowSpec& window_spec,
                                  WebViewHooks webview_hooks, WindowHooks window_hooks) override {
        // Recorded before the failure check, so a failed attempt shows up in calls though no
        // window is added.
        calls.push_back("create window " + window_spec.label);
        if (fail_window_creation) {
            return make_error(*fail_window_creation);
        }
        windows.push_back(std::make_unique<FakeWindow>(
            window_spec, std::move(webview_hooks), std::move(window_hooks),
            [this](std::function<void()> task) { post_to_main(std::move(task)); }));
        // The window is held by a unique_ptr, so this pointer stays valid when the vector grows.
        return static_cast<Window*>(windows.back().get());
    }

    Result<void> install_menu(const platform::ApplicationMenu& menu) override {
        calls.push_back("install menu");
        if (fail_menu_install) {
            return make_error(*fail_menu_install);
        }
        menus.push_back(menu);
        return {};
    }
    void show_about_panel(const platform::AboutInfo* info) override {
        calls.push_back("about panel");
        // The record is copied, as the pointer need not outlive the call; a null one is kept as an
        // empty entry, so each call leaves its trace.
        about_panels.push_back(info ? std::optional<platform::AboutInfo>(*info) : std::nullopt);
    }
    std::string application_display_name() const override { return display_name; }

    std::vector<Monitor> monitors() const override { return fake_monitors; }
    std::optional<PhysicalPosition> cursor_position() const override { return fake_cursor; }
    Result<void> reveal_in_file_viewer(const std::vector<std::string>& paths) override {
        revealed.push_back(paths);
        return {};
    }

    // Destroyed windows stay in the list and are still found. With a repeated label the oldest
    // window is returned; null means that none matches.
    FakeWindow* window(std::string_view label) const {
        for (const auto& w : windows) {
            if (w->label() == label) {
                return w.get();
            }
        }
        return nullptr;
    }

    // Settings of the fake.
    std::string display_name = "Tallyhop";
    // When set, create_window() fails with this error, on each call until it is reset.
    std::optional<std::string> fail_window_creation;
    std::optional<std::string> fail_menu_install;
    std::vector<Monitor> fake_monitors;
    std::optional<PhysicalPosition> fake_cursor;

    // What the core asked, in order.
    LifecycleHooks hooks;
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<FakeWindow>> windows;
    std::vector<platform::ApplicationMenu> menus;
    std::vector<std::optional<platform::AboutInfo>> about_panels;
    std::vector<std::vector<std::string>> revealed;
    std::vector<int> exit_codes;

private:
    std::thread::id m_main = std::this_thread::get_id();
    // Read and written without the lock, so exit() belongs on the thread that is in run(), usually
    // inside a task.
    std::optional<int> m_exit_code;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace tallyhop::platform::fake
