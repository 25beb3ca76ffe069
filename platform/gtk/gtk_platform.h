// The Linux platform: a GtkApplication on the main thread, shell windows with WebKitGTK web views,
// the menu bar, the About dialog and the file viewer.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/application_identity.h"
#include "platform/gtk/desktop_style.h"
#include "platform/gtk/download_saver.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_window.h"
#include "platform/gtk/menu_bar.h"
#include "platform/gtk/web_context.h"
#include "platform/gtk/web_notifications.h"
#include "platform/platform.h"

namespace tallyhop::platform::gtk {

// run() drives GTK's loop: startup makes what needs a registered application, and the first
// activate tells the core that the launch is finished. Signal handlers and callbacks hold this
// object's address, so it is neither copied nor moved.
class GtkPlatform final : public Platform {
public:
    // Must be created on the main thread.
    explicit GtkPlatform(ApplicationIdentity identity);
    ~GtkPlatform() override;
    GtkPlatform(const GtkPlatform&) = delete;
    GtkPlatform& operator=(const GtkPlatform&) = delete;

    int run(LifecycleHooks hooks) override;
    // Only asks the loop to quit, through the main context when called from another thread; the
    // code reaches the caller through run()'s result.
    void exit(int code) override;
    bool is_main_thread() const override;
    void post_to_main(std::function<void()> task) override;

    void set_activation_policy_regular() override;
    void activate_application() override;
    void hide_application() override;
    void show_application() override;

    // The window stays owned by m_windows. Once destroyed, it is freed by the next call here or
    // when the loop ends, so the pointer must not be kept beyond that.
    Result<Window*> create_window(const platform::MainWindowSpec& window_spec,
                                  WebViewHooks webview_hooks, WindowHooks window_hooks) override;

    // May come before registration: the model then waits in m_menu_bar until startup_cb sets it.
    Result<void> install_menu(const platform::ApplicationMenu& menu) override;
    void show_about_panel(const platform::AboutInfo* info) override;
    std::string application_display_name() const override;

    std::vector<Monitor> monitors() const override;
    std::optional<PhysicalPosition> cursor_position() const override;

    Result<void> reveal_in_file_viewer(const std::vector<std::string>& paths) override;

private:
    // Made on first use together with the download saver; a failure stores nothing, so the next
    // call tries again.
    Result<WebContext*> web_context();
    void handle_ipc_request(WebKitURISchemeRequest* request);
    // Falls back to the first window not destroyed when GTK's active one is not usable; null when
    // none is left.
    GtkShellWindow* active_window() const;
    void perform(platform::LinuxAction action, std::string_view item_id);
    void watch_end_signals();
    void stop_watching_end_signals();
    // A desktop notification; nothing when there is no session bus to carry it.
    void notify(const std::string& title, const std::string& body);
    void release_destroyed_windows();

    static void startup_cb(GApplication*, gpointer self);
    static void activate_cb(GApplication*, gpointer self);
    // Leaves the ending to the core's will_terminate hook, and does nothing once exit() has been
    // called.
    static gboolean end_signal_cb(gpointer self);
    static gboolean show_notification_cb(WebKitWebView*, WebKitNotification* notification,
                                         gpointer self);

    ApplicationIdentity m_identity;
    std::thread::id m_main_thread;
    GObjectPtr<GtkApplication> m_application;
    LifecycleHooks m_hooks;
    // Set by the first activate; a later one is another launch handing over, which raises the
    // windows instead.
    bool m_launched = false;
    bool m_terminating = false;  // the loop was told to stop
    std::vector<guint> m_signal_sources;
    int m_exit_code = 0;
    std::unique_ptr<WebContext> m_web_context;
    std::unique_ptr<DownloadSaver> m_downloads;
    std::unique_ptr<MenuBar> m_menu_bar;
    std::unique_ptr<DesktopStyle> m_style;
    std::unique_ptr<WebNotifications> m_notifications;
    // May still hold destroyed windows, so loops over it check destroyed() first.
    std::vector<std::unique_ptr<GtkShellWindow>> m_windows;
};

}  // namespace tallyhop::platform::gtk
