#include "platform/gtk/gtk_platform.h"

#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <iostream>
#include <utility>

#include "platform/gtk/about_dialog.h"
#include "platform/gtk/application_icon.h"
#include "platform/gtk/file_manager.h"
#include "platform/gtk/gdk_monitors.h"
#include "platform/gtk/gettext_translation.h"
#include "platform/gtk/instance_probe.h"
#include "platform/gtk/permission_request.h"
#include "platform/launch_plan.h"
#include "platform/window_state_file.h"

namespace tallyhop::platform::gtk {
namespace {

// Runs the task on the thread of the default main context. The task is moved to the heap because
// GLib's C callbacks carry only a pointer, and GLib calls release once the source is done, so the
// task must not be deleted by run.
void invoke_on_main(std::function<void()> task, bool defer) {
    auto* heap = new std::function<void()>(std::move(task));
    auto run = [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Removes the source after one call; otherwise the loop would run the task again and
        // again.
        return G_SOURCE_REMOVE;
    };
    auto release = [](gpointer data) { delete static_cast<std::function<void()>*>(data); };
    // An idle source waits for the loop even on the main thread. The other call may run the task
    // at once, before it returns, when the calling thread owns the context.
    if (defer) {
        g_idle_add_full(G_PRIORITY_DEFAULT, run, heap, release);
    } else {
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run, heap, release);
    }
}

// What a desktop session sends at logout and shutdown, a closed terminal, and Ctrl+C.
constexpr int end_signals[] = {SIGTERM, SIGHUP, SIGINT};

// The one file the shell writes of its own, in the user's state folder under the program's name
// (like the web data): $XDG_STATE_HOME/tallyhop.
std::string window_state_folder() {
    g_autofree char* folder = g_build_filename(g_get_user_state_dir(), "tallyhop", nullptr);
    return folder;
}

// GTK's accessible application answers every name request with the program name, which is the
// application id here; screen readers announce the application by its display name instead.
const char* accessible_application_name(AtkObject*) {
    return g_get_application_name();
}

void name_accessible_application() {
    AtkObject* application = atk_get_root();
    if (application != nullptr) {
        ATK_OBJECT_GET_CLASS(application)->get_name = accessible_application_name;
    }
}

}  // namespace

GtkPlatform::GtkPlatform(ApplicationIdentity identity)
    : m_identity(std::move(identity)), m_main_thread(std::this_thread::get_id()) {
    // Before the menu and the pages are made in the user's language.
    GettextTranslation::bind_catalogue();
    // The program name becomes the instance part of the windows' WM_CLASS and their Wayland app
    // id; the class part is set on start-up, once GTK has made its own from the name.
    g_set_prgname(m_identity.id.c_str());
    g_set_application_name(m_identity.display_name.c_str());
    // One instance per session: a second launch activates the first (which raises its window)
    // and ends with status 0. Without a session bus every launch runs on its own, and so does a
    // launch whose running instance does not answer (see run()).
    m_application = GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(m_identity.id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    g_signal_connect(m_application.get(), "startup", G_CALLBACK(startup_cb), this);
    g_signal_connect(m_application.get(), "activate", G_CALLBACK(activate_cb), this);
}

GtkPlatform::~GtkPlatform() {
    stop_watching_end_signals();
    m_windows.clear();
    m_downloads.reset();
    m_menu_bar.reset();
    m_style.reset();
    m_notifications.reset();
    g_signal_handlers_disconnect_by_data(m_application.get(), this);
}

int GtkPlatform::run(LifecycleHooks hooks) {
    m_hooks = std::move(hooks);
    const InstanceProbe probe = probe_running_instance(m_identity.id, instance_answer_timeout_ms);
    const LaunchPlan plan = plan_launch(probe.answer, m_identity.id, probe.holder, probe.detail);
    if (!plan.notice.empty()) {
        std::fprintf(stderr, "%s\n", plan.notice.c_str());
        std::fflush(stderr);
    }
    if (!plan.single_instance) {
        g_application_set_flags(G_APPLICATION(m_application.get()), G_APPLICATION_NON_UNIQUE);
    }
    watch_end_signals();
    const int loop_status = g_application_run(G_APPLICATION(m_application.get()), 0, nullptr);
    m_windows.clear();
    const LaunchOutcome outcome = launch_outcome(loop_status, m_launched, m_exit_code);
    if (!outcome.notice.empty()) {
        std::fprintf(stderr, "%s\n", outcome.notice.c_str());
        std::fflush(stderr);
    }
    return outcome.status;
}

// Desktops that draw the menu bar themselves take it from the application; windows draw it
// otherwise. It can only be set once the application is registered.
void GtkPlatform::startup_cb(GApplication*, gpointer self) {
    auto* platform = static_cast<GtkPlatform*>(self);
    // The loop ends only when the core says so, not when the last window goes. Held here, in the
    // instance that runs, so a launch that hands over to another one ends at once.
    g_application_hold(G_APPLICATION(platform->m_application.get()));
    gdk_set_program_class(platform->m_identity.id.c_str());
    name_accessible_application();
    install_default_window_icon(platform->m_identity);
    platform->m_style = std::make_unique<DesktopStyle>();
    platform->m_notifications = std::make_unique<WebNotifications>(
        G_APPLICATION(platform->m_application.get()), platform->m_identity.id,
        [platform] { platform->show_application(); });
    if (platform->m_menu_bar) {
        gtk_application_set_menubar(platform->m_application.get(), platform->m_menu_bar->model());
    }
}

void GtkPlatform::activate_cb(GApplication*, gpointer self) {
    auto* platform = static_cast<GtkPlatform*>(self);
    // The first activation is this instance's own launch; the ones after it come from further
    // launches.
    if (platform->m_launched) {
        // Another launch handed over to this instance: the user asked for the window, so it
        // comes back and to the front even from a minimised state.
        if (platform->m_hooks.reopen) {
            // Has to be computed before show_application below, which would make the windows
            // visible and change the answer.
            const bool visible = std::ranges::any_of(platform->m_windows, [](const auto& window) {
                return !window->destroyed() && gtk_widget_get_visible(GTK_WIDGET(window->native()));
            });
            platform->m_hooks.reopen(visible);
        }
        // Comes after the hook, so a window that the core opens or shows in response is raised
        // too.
        platform->show_application();
        return;
    }
    // Set before the hook runs, so an activation that arrives while the hook is still busy counts
    // as a reopen and not as a second launch.
    platform->m_launched = true;
    if (platform->m_hooks.launch_finished) {
        platform->m_hooks.launch_finished();
    }
}

// A desktop session ends its programs with SIGTERM at logout, a closed terminal sends SIGHUP and
// Ctrl+C SIGINT: each ends the shell as Quit does, so the exit event goes out and the window
// state is kept. The sources stay installed until the platform goes, so a second signal while
// the shell ends finds GLib's handler rather than the default one, which would kill it.
void GtkPlatform::watch_end_signals() {
    if (!m_signal_sources.empty()) {
        return;
    }
    for (const int signal : end_signals) {
        m_signal_sources.push_back(g_unix_signal_add(signal, end_signal_cb, this));
    }
}

void GtkPlatform::stop_watching_end_signals() {
    if (m_signal_sources.empty()) {
        return;
    }
    for (const guint source : std::exchange(m_signal_sources, {})) {
        g_source_remove(source);
    }
    // GLib puts back the default action, which would end the rest of the shutdown with the
    // signal's status; the shell is ending already, so a late end signal changes nothing.
    for (const int signal : end_signals) {
        std::signal(signal, SIG_IGN);
    }
}

gboolean GtkPlatform::end_signal_cb(gpointer self) {
    auto* platform = static_cast<GtkPlatform*>(self);
    if (!platform->m_terminating && platform->m_hooks.will_terminate) {
        platform->m_hooks.will_terminate();
    }
    return G_SOURCE_CONTINUE;
}

void GtkPlatform::exit(int code) {
    m_terminating = true;
    m_exit_code = code;
    auto stop = [this] { g_application_quit(G_APPLICATION(m_application.get())); };
    if (is_main_thread()) {
        stop();
    } else {
        invoke_on_main(stop, false);
    }
}

bool GtkPlatform::is_main_thread() const {
    // The thread was noted in the constructor, so the platform must be constructed on the thread
    // that later calls run().
    return std::this_thread::get_id() == m_main_thread;
}

void GtkPlatform::post_to_main(std::function<void()> task) {
    // On the main thread the task still waits for the loop, so a caller never re-enters itself.
    invoke_on_main(std::move(task), is_main_thread());
}

void GtkPlatform::set_activation_policy_regular() {
    // Every GTK application is a regular one with its own window-list entry.
}

void GtkPlatform::activate_application() {
    if (GtkShellWindow* window = active_window()) {
        window->present();
    }
}

void GtkPlatform::hide_application() {
    for (const auto& window : m_windows) {
        if (!window->destroyed()) {
            window->minimize();
        }
    }
}

void GtkPlatform::show_application() {
    for (const auto& window : m_windows) {
        if (!window->destroyed()) {
            // Presenting comes after the window is taken out of its minimised state, which undoes
            // what hide_application did.
            gtk_window_deiconify(window->native());
            window->present();
        }
    }
}

Result<WebContext*> GtkPlatform::web_context() {
    if (!m_web_context) {
        m_web_context = TRY(WebContext::create(
            [this](WebKitURISchemeRequest* request) { handle_ipc_request(request); }));
        m_downloads = std::make_unique<DownloadSaver>(
            m_web_context->get(),
            [this](const std::string& title, const std::string& body) { notify(title, body); });
    }
    return m_web_context.get();
}

void GtkPlatform::handle_ipc_request(WebKitURISchemeRequest* request) {
    GtkShellWebView* view = GtkShellWebView::from(webkit_uri_scheme_request_get_web_view(request));
    if (view == nullptr) {
        g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND,
                                                      "failed to acquire webview reference");
        // The request has to be finished even when no view can take it, or the page's call would
        // stay pending.
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    view->handle_ipc_request(request);
}

Result<Window*> GtkPlatform::create_window(const platform::MainWindowSpec& window_spec,
                                           WebViewHooks webview_hooks, WindowHooks window_hooks) {
    release_destroyed_windows();
    auto context = TRY(web_context());
    context->allow_notifications_from(pre_granted_notification_origins(webview_hooks));
    GMenuModel* menubar = m_menu_bar ? m_menu_bar->model() : nullptr;
    // The size the user left the window at, when there is one to trust.
    const std::string state_folder = window_state_folder();
    const platform::MainWindowSpec restored =
        platform::with_saved_state(window_spec, platform::load_window_state(state_folder));
    auto window =
        std::make_unique<GtkShellWindow>(m_application.get(), menubar, context->get(), restored,
                                         std::move(webview_hooks), std::move(window_hooks));
    window->set_state_keeper([state_folder](const platform::SavedWindowState& state) {
        if (auto saved = platform::save_window_state(state_folder, state); !saved) {
            std::cerr << "tallyhop: " << saved.error().message << std::endl;
        }
    });
    window->set_reserved_keys([this](guint keyval, GdkModifierType state) {
        return m_menu_bar && m_menu_bar->is_reserved_key(keyval, state);
    });
    g_signal_connect(window->webview_widget(), "show-notification",
                     G_CALLBACK(show_notification_cb), this);
    if (m_downloads) {
        m_downloads->watch_gestures(GTK_WIDGET(window->webview_widget()));
    }
    context->check_spelling_once_typed(GTK_WIDGET(window->webview_widget()));
    if (const std::string& refusal = context->refusal(); refusal.empty()) {
        window->load(window_spec.url);
    } else {
        window->refuse_pages(window_spec.url, refusal);
    }
    m_windows.push_back(std::move(window));
    return static_cast<Window*>(m_windows.back().get());
}

// Shown through the application when the desktop can carry notifications; otherwise WebKit's own
// handling, which has none either.
gboolean GtkPlatform::show_notification_cb(WebKitWebView*, WebKitNotification* notification,
                                           gpointer self) {
    auto* platform = static_cast<GtkPlatform*>(self);
    // Exists only once start-up has run; until then the signal is passed on to WebKit.
    if (!platform->m_notifications) {
        return FALSE;
    }
    platform->m_notifications->show(notification);
    return TRUE;
}

void GtkPlatform::release_destroyed_windows() {
    std::erase_if(m_windows, [](const auto& window) { return window->destroyed(); });
}

GtkShellWindow* GtkPlatform::active_window() const {
    GtkShellWindow* active =
        GtkShellWindow::from(gtk_application_get_active_window(m_application.get()));
    if (active != nullptr && !active->destroyed()) {
        return active;
    }
    // GTK's active window can be none at all, one that is already destroyed or one that is not a
    // shell window. The oldest live window then stands in, so menu commands still have a target.
    for (const auto& window : m_windows) {
        if (!window->destroyed()) {
            return window.get();
        }
    }
    return nullptr;
}

Result<void> GtkPlatform::install_menu(const platform::ApplicationMenu& menu) {
    m_menu_bar.reset();
    m_menu_bar = TRY(MenuBar::build(
        m_application.get(), m_identity.display_name, menu,
        [this](platform::LinuxAction action, std::string_view id) { perform(action, id); }));
    if (g_application_get_is_registered(G_APPLICATION(m_application.get()))) {
        gtk_application_set_menubar(m_application.get(), m_menu_bar->model());
    }
    // Each window drew the old model, whose actions went with it: it draws the new one.
    for (const auto& window : m_windows) {
        if (!window->destroyed()) {
            window->set_menu_bar(m_menu_bar->model());
        }
    }
    return {};
}

// The Linux actions (platform/linux_actions.h) as GTK and WebKit calls. About and Quit go
// through the core, which shows the About panel and runs the terminate path.
void GtkPlatform::perform(platform::LinuxAction action, std::string_view item_id) {
    using platform::LinuxAction;
    using platform::LinuxActionTarget;
    const LinuxActionTarget target = platform::linux_action_target(action);
    GtkShellWindow* window = active_window();
    if ((target == LinuxActionTarget::window || target == LinuxActionTarget::webview) &&
        window == nullptr) {
        return;
    }
    switch (action) {
        case LinuxAction::none:
            return;
        case LinuxAction::hand_to_core:
            if (m_hooks.menu_item_activated) {
                m_hooks.menu_item_activated(item_id);
            }
            return;
        case LinuxAction::hide_application:
            return hide_application();
        case LinuxAction::show_application:
            return show_application();
        case LinuxAction::copy:
            return window->webview().copy();
        case LinuxAction::cut:
            return window->webview().cut();
        case LinuxAction::paste:
            return window->webview().paste();
        case LinuxAction::select_all:
            return window->webview().select_all();
        case LinuxAction::undo:
            return window->webview().undo();
        case LinuxAction::redo:
            return window->webview().redo();
        case LinuxAction::minimize:
            return window->minimize();
        case LinuxAction::toggle_maximize:
            return window->toggle_maximize();
        case LinuxAction::toggle_fullscreen:
            return window->toggle_fullscreen();
        case LinuxAction::close_window:
            return window->request_close();
        case LinuxAction::reload:
            return window->webview().reload();
        case LinuxAction::print:
            return window->webview().print();
        case LinuxAction::find:
            return window->find_bar().open();
        case LinuxAction::find_next:
            return window->find_bar().next();
        case LinuxAction::find_previous:
            return window->find_bar().previous();
        case LinuxAction::zoom_in:
            return window->webview().zoom_in();
        case LinuxAction::zoom_out:
            return window->webview().zoom_out();
        case LinuxAction::actual_size:
            return window->webview().reset_zoom();
        case LinuxAction::go_back:
            return window->webview().go_back();
        case LinuxAction::go_forward:
            return window->webview().go_forward();
    }
}

void GtkPlatform::show_about_panel(const platform::AboutInfo* info) {
    GtkShellWindow* window = active_window();
    show_about_dialog(m_identity, info, window != nullptr ? window->native() : nullptr);
}

void GtkPlatform::notify(const std::string& title, const std::string& body) {
    GApplication* application = G_APPLICATION(m_application.get());
    if (g_application_get_dbus_connection(application) == nullptr || !m_notifications) {
        return;
    }
    m_notifications->show_notice(title, body);
}

std::string GtkPlatform::application_display_name() const {
    const char* name = g_get_application_name();
    return name != nullptr ? name : "";
}

std::vector<Monitor> GtkPlatform::monitors() const {
    return monitors_of(gdk_display_get_default());
}

std::optional<PhysicalPosition> GtkPlatform::cursor_position() const {
    return pointer_position(gdk_display_get_default());
}

Result<void> GtkPlatform::reveal_in_file_viewer(const std::vector<std::string>& paths) {
    return show_in_file_manager(paths);
}

}  // namespace tallyhop::platform::gtk
