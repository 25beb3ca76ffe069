// A shell window: a GtkApplicationWindow with the menu bar (unless the desktop shows it) above one
// web view whose area is the window's content size.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gtk/find_bar.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/main_window_settings.h"
#include "platform/platform.h"
#include "platform/window_state_file.h"

namespace tallyhop::platform::gtk {

class GtkShellWindow final : public Window {
public:
    // `menubar` may be null: no menu bar in the window.
    GtkShellWindow(GtkApplication* application, GMenuModel* menubar, WebKitWebContext* context,
                   const platform::MainWindowSpec& window_spec, WebViewHooks webview_hooks,
                   WindowHooks window_hooks);
    ~GtkShellWindow() override;
    GtkShellWindow(const GtkShellWindow&) = delete;
    GtkShellWindow& operator=(const GtkShellWindow&) = delete;

    // The shell window that owns `window`, or null.
    static GtkShellWindow* from(::GtkWindow* window);

    ::GtkWindow* native() const { return GTK_WINDOW(m_window.get()); }
    WebKitWebView* webview_widget() const { return m_webview->view(); }
    bool destroyed() const { return m_destroyed; }
    void load(const std::string& url) { m_webview->load(url); }
    void refuse_pages(const std::string& url, const std::string& reason) {
        m_webview->refuse_pages(url, reason);
    }
    // The find bar above the web view, made with the first Find: a window that never searches
    // never builds the bar.
    FindBar& find_bar();
    // Replaces the menu bar the window draws (none when null or when the desktop draws it).
    void set_menu_bar(GMenuModel* menubar);
    // Called once when the window goes, with its last size outside maximised and full-screen
    // states, and whether it was maximised.
    void set_state_keeper(std::function<void(const platform::SavedWindowState&)> keeper) {
        m_state_keeper = std::move(keeper);
    }
    // Keys that the menu takes before the page (see key_press_cb).
    void set_reserved_keys(std::function<bool(guint keyval, GdkModifierType state)> reserved) {
        m_reserved_key = std::move(reserved);
    }

    std::string label() const override { return m_label; }
    GtkShellWebView& webview() override { return *m_webview; }
    WindowState state() const override;
    void request_close() override;
    void destroy() override;
    void minimize() override;
    void toggle_maximize() override;
    void toggle_fullscreen() override;
    void start_dragging() override;
    void present() override;
    std::optional<Monitor> current_monitor() const override;

private:
    void build(GMenuModel* menubar, const platform::MainWindowSpec& window_spec);
    void connect_signals();
    void emit(const WindowEvent& event);
    platform::Theme current_theme() const;
    void keep_state();

    static gboolean key_press_cb(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer self);
    static void destroy_cb(GtkWidget*, gpointer self);
    static gboolean configure_event_cb(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static void menu_bar_mapped_cb(GtkWidget* menu_bar, gpointer);
    static void view_allocated_cb(GtkWidget* view, GdkRectangle* allocation, gpointer self);
    static gboolean focus_in_cb(GtkWidget*, GdkEventFocus*, gpointer self);
    static gboolean focus_out_cb(GtkWidget*, GdkEventFocus*, gpointer self);
    static gboolean window_state_cb(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static void scale_factor_cb(GObject*, GParamSpec*, gpointer self);
    static void theme_cb(GObject*, GParamSpec*, gpointer window);

    std::string m_label;
    WindowHooks m_hooks;
    std::function<bool(guint keyval, GdkModifierType state)> m_reserved_key;
    std::function<void(const platform::SavedWindowState&)> m_state_keeper;
    std::unique_ptr<GtkShellWebView> m_webview;
    std::unique_ptr<FindBar> m_find_bar;
    GObjectPtr<GtkWidget> m_window;
    bool m_destroyed = false;
    bool m_fullscreen = false;
    bool m_maximized = false;
    bool m_minimized = false;
    PhysicalSize m_last_size;
    int m_menubar_height = 0;
    GtkWidget* m_box = nullptr;       // the window's content: menu bar, find bar, web view
    GtkWidget* m_menu_bar = nullptr;  // owned by m_box
    // The content's logical size the last time the window was neither maximised nor full-screen.
    platform::SavedWindowState m_normal_state;
    PhysicalPosition m_last_position;
    platform::Theme m_theme = platform::Theme::light;
};

}  // namespace tallyhop::platform::gtk
