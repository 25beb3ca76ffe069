/*
 * Turns the platform's callbacks into life-cycle events and decides when the loop is told to stop.
 * Launch leads to ready(), which runs the set-up step once. A close passes from close_requested()
 * through the window's destruction to destroyed(), and an empty window registry leads to
 * request_exit(). Termination, the Quit item and the end of the loop all meet in deliver_exit(),
 * which lets one exit event through. The hooks capture this object, so it must outlive their use
 * by the platform.
 */
#include "app/run_cycle.h"

#include <algorithm>

#include "app/application.h"
#include "app/fatal.h"
#include "app/menu_registry.h"
#include "app/window_registry.h"
#include "bridge/event_bus.h"
#include "platform/application_menu.h"
#include "platform/harness_environment.h"
#include "services/service_registry.h"

namespace tallyhop::app {
namespace {

LifecycleEvent event_of(LifecycleKind kind) {
    LifecycleEvent event;
    event.kind = kind;
    return event;
}

LifecycleEvent window_event_of(LifecycleKind kind, const std::string& label) {
    LifecycleEvent event = event_of(kind);
    event.window_label = label;
    return event;
}

}  // namespace

RunCycle::RunCycle(Application& app, SetupStep setup_step)
    : m_app(app), m_setup_step(std::move(setup_step)) {}

platform::LifecycleHooks RunCycle::lifecycle_hooks() {
    platform::LifecycleHooks hooks;
    hooks.launch_finished = [this] { launch_finished(); };
    hooks.will_terminate = [this] { will_terminate(); };
    hooks.reopen = [this](bool has_visible_windows) { return reopen(has_visible_windows); };
    hooks.open_urls = [this](std::vector<std::string> urls) { open_urls(std::move(urls)); };
    hooks.menu_item_activated = [this](std::string_view id) { menu_item_activated(id); };
    return hooks;
}

platform::WindowHooks RunCycle::window_hooks(std::string label) {
    platform::WindowHooks hooks;
    hooks.close_requested = [this, label] { close_requested(label); };
    hooks.destroyed = [this, label] { destroyed(label); };
    hooks.event = [this, label](const platform::WindowEvent& event) { window_event(label, event); };
    return hooks;
}

void RunCycle::add_observer(Observer observer) {
    m_observers.push_back(std::move(observer));
}

void RunCycle::add_exit_guard(ExitGuard guard) {
    m_exit_guards.push_back(std::move(guard));
}

void RunCycle::report(const LifecycleEvent& event) {
    // Observers run in the order they were added. One must not add another from inside its call,
    // because growing the vector would invalidate this loop.
    for (const auto& observer : m_observers) {
        observer(event);
    }
}

void RunCycle::launch_finished() {
    auto& platform = m_app.platform();
    platform.set_activation_policy_regular();
    // The set-up step has not run yet, so this reaches only windows registered before launch
    // finished; hidden ones stay hidden.
    for (platform::Window* window : m_app.windows().windows()) {
        if (window->state().visible) {
            window->present();
        }
    }
    platform.activate_application();
    ready();
}

void RunCycle::ready() {
    if (m_ready) {
        return;
    }
    // Set before the observers and the step run, so a second launch signal arriving during either
    // returns above.
    m_ready = true;
    report(event_of(LifecycleKind::ready));
    // The configuration declares no windows of its own: the set-up step creates the only one.
    SetupStep step = std::exchange(m_setup_step, nullptr);
    // The step has been moved out of the member, so it cannot run twice. A cycle built without one
    // stops here, after reporting ready.
    if (!step) {
        return;
    }
    if (auto done = step(m_app); !done) {
        m_app.platform().exit(fatal_exit_status);
        fatal("Failed to setup app: error encountered during setup hook: " + done.error().message);
    }
}

void RunCycle::will_terminate() {
    // No veto and no question: the exit event goes out and the loop stops.
    deliver_exit(0);
    // The exit event has already gone out with code 0, so when loop_exited() later brings the
    // loop's own code, deliver_exit() ignores it.
    m_app.platform().exit(0);
}

bool RunCycle::reopen(bool has_visible_windows) {
    LifecycleEvent event = event_of(LifecycleKind::reopen);
    event.has_visible_windows = has_visible_windows;
    report(event);
    // The system's own reopen handling would restore a minimised window; only let it run when a
    // window is visible anyway.
    return has_visible_windows;
}

void RunCycle::open_urls(std::vector<std::string> urls) {
    LifecycleEvent event = event_of(LifecycleKind::opened);
    event.urls = std::move(urls);
    report(event);
}

void RunCycle::menu_item_activated(std::string_view item_id) {
    auto menu = m_app.menus().application_menu();
    // No installed menu and an unknown identifier both give a null item, and the activation is
    // ignored.
    const platform::MenuItem* item = menu ? platform::find_menu_item(*menu, item_id) : nullptr;
    if (item == nullptr) {
        return;
    }
    switch (item->role) {
        case platform::MenuRole::About:
            // The pointer leads into the menu, which the local shared pointer keeps alive during
            // the call even if the registry replaces it.
            m_app.platform().show_about_panel(item->about ? &*item->about : nullptr);
            break;
        case platform::MenuRole::Quit:
            // Quitting this way asks neither the exit guards nor the pages' close listeners.
            will_terminate();
            break;
        default:
            // Every other role is the platform's own action.
            break;
    }
}

void RunCycle::close_requested(const std::string& label) {
    // Observers hear of the request even when a page then keeps the window open.
    report(window_event_of(LifecycleKind::close_requested, label));
    if (!m_app.events().on_close_requested(label)) {
        return;  // a page listener keeps the window open
    }
    // The registry entry stays until destroyed() removes it, so destroying the window here does
    // not itself count as its end.
    if (platform::Window* window = m_app.windows().find(label)) {
        window->destroy();
    }
}

void RunCycle::destroyed(const std::string& label) {
    // Removal succeeds once per registered window, so a repeated notice sends no second event and
    // no second exit request.
    if (!m_app.windows().remove(label)) {
        return;
    }
    m_app.events().on_destroyed(label);
    report(window_event_of(LifecycleKind::destroyed, label));
    // With two windows open, the first to go leaves one entry and nothing more happens; the second
    // empties the registry and asks for the exit.
    if (m_app.windows().empty()) {
        request_exit();
    }
}

void RunCycle::window_event(const std::string& label, const platform::WindowEvent& event) {
    m_app.events().on_window_event(label, event);
}

void RunCycle::request_exit() {
    report(event_of(LifecycleKind::exit_requested));
    // The first guard that returns true prevents the exit, and later guards are not asked. With no
    // guards the loop is told to stop.
    bool prevented = std::any_of(m_exit_guards.begin(), m_exit_guards.end(),
                                 [](const ExitGuard& guard) { return guard(); });
    if (!prevented) {
        m_app.platform().exit(0);
    }
}

void RunCycle::loop_exited(int code) {
    deliver_exit(code);
}

void RunCycle::deliver_exit(int code) {
    if (m_exit_delivered) {
        return;
    }
    // Set before anything is reported, so an observer or service that triggers termination again
    // cannot cause a second delivery.
    m_exit_delivered = true;
    // What the end-to-end tests cannot see otherwise: the event goes out once, however it ends.
    platform::test_trace("exit event: " + std::to_string(code));
    LifecycleEvent event = event_of(LifecycleKind::exit);
    event.exit_code = code;
    report(event);
    // Services are told after the observers, under the same flag, so each registered service gets
    // on_exit() from here at most once.
    m_app.services().for_each([](services::Service& service) { service.on_exit(); });
}

}  // namespace tallyhop::app
