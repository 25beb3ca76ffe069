/*
 * Builds a top-level GTK window around one web view and turns GTK signals into calls on the hooks
 * given to the constructor. Construction creates the view, packs it under an optional menu bar,
 * reads the theme and only then connects the handlers. The handlers keep the latest flags, size,
 * position and theme in members, which state(), the toggles and the saved state read back.
 * Requested and saved heights mean the content alone, so the menu bar's height is added when
 * sizing the window and subtracted when remembering it. Closing takes two steps: a close request
 * only asks, and destroy() takes the widget down. Whichever comes first, the "destroy" signal or
 * the destructor, hands over the saved state, once.
 */
#include "platform/gtk/gtk_window.h"

#include "platform/gtk/gdk_monitors.h"
#include "platform/gtk/menu_bar_trace.h"
#include "platform/harness_environment.h"
#include "platform/physical_pixels.h"

namespace tallyhop::platform::gtk {
namespace {

// The constructor stores the object on the GTK window under this key and the destructor clears it,
// so from() gives null for a foreign window and for one whose object has gone.
constexpr const char* owner_key = "tallyhop-window";

WindowEvent event_of(WindowEventKind kind) {
    WindowEvent event;
    event.kind = kind;
    return event;
}

// True when the desktop itself displays application menu bars, in which case set_menu_bar() packs
// none into the window.
bool desktop_shows_menubar() {
    gboolean shows = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-shell-shows-menubar", &shows, nullptr);
    return shows != FALSE;
}

// The desktop's key that opens the menu bar (F10 unless the settings say otherwise).
bool is_menu_bar_key(const GdkEventKey* event) {
    // g_object_get returns a copy of the string, which g_autofree releases on each return path.
    g_autofree char* accel = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-menu-bar-accel", &accel, nullptr);
    guint key = 0;
    GdkModifierType modifiers{};
    if (accel == nullptr) {
        return false;
    }
    // Text that does not parse leaves key at 0, and the check on key below then matches no key
    // press at all.
    gtk_accelerator_parse(accel, &key, &modifiers);
    // The mask drops Caps Lock, Num Lock and mouse button bits, so they do not spoil the
    // comparison. With "F10" the parsed modifiers are 0: plain F10 matches, while Shift+F10 has
    // the Shift bit left in pressed and does not.
    const auto pressed =
        static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
    return key != 0 && gdk_keyval_to_lower(event->keyval) == gdk_keyval_to_lower(key) &&
           pressed == modifiers;
}

}  // namespace

// The order matters: build() packs the web view, so the view must exist first, and
// connect_signals() comes last so that signals raised while building do not reach the hooks. The
// theme is read before its handler is connected, which gives theme_cb a true value to compare
// with.
GtkShellWindow::GtkShellWindow(GtkApplication* application, GMenuModel* menubar,
                               WebKitWebContext* context,
                               const platform::MainWindowSpec& window_spec,
                               WebViewHooks webview_hooks, WindowHooks window_hooks)
    : m_label(window_spec.label), m_hooks(std::move(window_hooks)) {
    // The window's label serves as both the view's own label and the label of the window that
    // holds it.
    m_webview = std::make_unique<GtkShellWebView>(context, window_spec.label, window_spec.label,
                                                  std::move(webview_hooks), window_spec.devtools);
    // The reference held here keeps the widget's memory valid after gtk_widget_destroy(), which
    // the destructor relies on when the window was destroyed earlier.
    m_window = GObjectPtr<GtkWidget>::retain(gtk_application_window_new(application));
    g_object_set_data(G_OBJECT(m_window.get()), owner_key, this);
    build(menubar, window_spec);
    m_theme = current_theme();
    connect_signals();
}

// The state is kept first, because disconnecting the handlers also removes destroy_cb. The
// gtk_widget_destroy() below therefore does not call the destroyed hook: an owner that deletes
// this object is not called back about it.
GtkShellWindow::~GtkShellWindow() {
    keep_state();
    GtkWidget* window = m_window.get();
    g_signal_handlers_disconnect_by_data(window, this);
    // The theme handlers carry the widget rather than this object as their data, so the disconnect
    // above does not match them. Clearing the key makes from() return null for them instead.
    g_object_set_data(G_OBJECT(window), owner_key, nullptr);
    if (!m_destroyed) {
        gtk_widget_destroy(window);
    }
}

GtkShellWindow* GtkShellWindow::from(::GtkWindow* window) {
    return window != nullptr
               ? static_cast<GtkShellWindow*>(g_object_get_data(G_OBJECT(window), owner_key))
               : nullptr;
}

// Packs the menu bar and content into a vertical box, then applies the requested properties before
// anything is shown. The menu bar has to be in place before the sizes are set, since its measured
// height enters into them.
void GtkShellWindow::build(GMenuModel* menubar, const platform::MainWindowSpec& window_spec) {
    ::GtkWindow* window = native();
    // The menu bar is packed by hand rather than by GtkApplicationWindow so that its height is
    // known and the web view's area gets exactly the requested content size.
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
    gtk_window_set_title(window, window_spec.title.c_str());

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // set_menu_bar() packs into m_box, both here and when the menu is replaced later, so it must
    // be set before that call.
    m_box = box;
    set_menu_bar(menubar);
    GtkWidget* view = m_webview->widget();
    GtkWidget* content = m_webview->container();
    gtk_widget_set_hexpand(content, TRUE);
    gtk_widget_set_vexpand(content, TRUE);
    // The minimum applies to the content (the web view), not to the window with its menu bar.
    gtk_widget_set_size_request(content, static_cast<int>(window_spec.min_width.value_or(1)),
                                static_cast<int>(window_spec.min_height.value_or(1)));
    gtk_box_pack_start(GTK_BOX(box), content, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);

    // A content size of 800 by 600 with a menu bar 25 high asks for a window of 800 by 625.
    gtk_window_set_default_size(window, static_cast<int>(window_spec.width),
                                static_cast<int>(window_spec.height) + m_menubar_height);
    // The remembered size starts as the requested content size, so a window that opens maximized
    // and is never restored still has a normal size to save.
    m_normal_state.width = static_cast<std::uint32_t>(window_spec.width);
    m_normal_state.height = static_cast<std::uint32_t>(window_spec.height);
    if (window_spec.max_width || window_spec.max_height) {
        GdkGeometry geometry{};
        // The maximum size hint covers both axes at once, so an axis without a limit gets
        // G_MAXINT16 (32767), in effect no limit. The height limit is for the content, so the menu
        // bar is added: 700 with a bar of 25 becomes 725.
        geometry.max_width =
            window_spec.max_width ? static_cast<int>(*window_spec.max_width) : G_MAXINT16;
        geometry.max_height = window_spec.max_height
                                  ? static_cast<int>(*window_spec.max_height) + m_menubar_height
                                  : G_MAXINT16;
        gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MAX_SIZE);
    }
    if (window_spec.position) {
        gtk_window_move(window, static_cast<int>(window_spec.position->x),
                        static_cast<int>(window_spec.position->y));
    } else {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    gtk_window_set_resizable(window, window_spec.resizable);
    gtk_window_set_decorated(window, window_spec.decorations);
    gtk_window_set_deletable(window, window_spec.closable);
    gtk_window_set_keep_above(window, window_spec.always_on_top);
    gtk_window_set_keep_below(window, window_spec.always_on_bottom);
    gtk_window_set_focus_on_map(window, window_spec.focus);
    // GTK remembers both requests for a window that is not shown yet. m_maximized and m_fullscreen
    // are not set here; they follow once the window system reports the new state to
    // window_state_cb.
    if (window_spec.maximized) {
        gtk_window_maximize(window);
    }
    if (window_spec.fullscreen) {
        gtk_window_fullscreen(window);
    }
    // Shows the box and its children but not the window, so a window requested as invisible stays
    // hidden until present().
    gtk_widget_show_all(box);
    if (window_spec.visible) {
        gtk_window_present(window);
        gtk_widget_grab_focus(view);
    }
}

void GtkShellWindow::connect_signals() {
    GtkWidget* window = m_window.get();
    g_signal_connect(window, "key-press-event", G_CALLBACK(key_press_cb), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(delete_event_cb), this);
    g_signal_connect(window, "destroy", G_CALLBACK(destroy_cb), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(configure_event_cb), this);
    // The inner size is the web view's, below the menu bar (and the find bar when it shows):
    // its own allocation says when it changes, which the window's configure events do not.
    g_signal_connect(m_webview->widget(), "size-allocate", G_CALLBACK(view_allocated_cb), this);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(focus_in_cb), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(focus_out_cb), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(window_state_cb), this);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(scale_factor_cb), this);
    // Tied to the window widget, so the settings object never calls into a destroyed window.
    GtkSettings* settings = gtk_settings_get_default();
    g_signal_connect_object(settings, "notify::gtk-application-prefer-dark-theme",
                            G_CALLBACK(theme_cb), window, G_CONNECT_DEFAULT);
    g_signal_connect_object(settings, "notify::gtk-theme-name", G_CALLBACK(theme_cb), window,
                            G_CONNECT_DEFAULT);
}

// Dark if the settings prefer it or the theme's name ends in "-dark" in any letter case:
// "Adwaita-Dark" is lowered to "adwaita-dark" and counts. The preference wins even when the name
// looks light.
platform::Theme GtkShellWindow::current_theme() const {
    gboolean prefer_dark = FALSE;
    g_autofree char* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark,
                 "gtk-theme-name", &name, nullptr);
    g_autofree char* lower = name != nullptr ? g_ascii_strdown(name, -1) : nullptr;
    const bool dark_name = lower != nullptr && g_str_has_suffix(lower, "-dark");
    return prefer_dark || dark_name ? platform::Theme::dark : platform::Theme::light;
}

// Hands the unmaximized size and the maximized flag to the keeper, so a window closed while
// maximized can later be restored to its former size. It reads members only, never the widget, and
// so works while the widget is being destroyed.
void GtkShellWindow::keep_state() {
    if (!m_state_keeper) {
        return;
    }
    platform::SavedWindowState state = m_normal_state;
    state.maximized = m_maximized;
    // The keeper is emptied before it is called, so the second of the two callers, destroy_cb and
    // the destructor, finds nothing to do.
    std::exchange(m_state_keeper, nullptr)(state);
}

// Events that GTK still delivers while the widget is being taken down are dropped here.
void GtkShellWindow::emit(const WindowEvent& event) {
    if (m_hooks.event && !m_destroyed) {
        m_hooks.event(event);
    }
}

// Gathers a snapshot partly from live widgets and partly from the members that the signal handlers
// maintain. The sizes and positions go through the physical pixel helpers with the window's
// current scale factor.
WindowState GtkShellWindow::state() const {
    WindowState state;
    ::GtkWindow* window = native();
    GtkWidget* view = m_webview->widget();
    const double scale = gtk_widget_get_scale_factor(m_window.get());
    state.title = gtk_window_get_title(window) != nullptr ? gtk_window_get_title(window) : "";
    state.scale_factor = scale;
    GtkAllocation content{};
    gtk_widget_get_allocation(view, &content);
    state.inner_size = physical_size(content.width, content.height, scale);
    int x = 0;
    int y = 0;
    // These values stand in until the window has a GdkWindow, that is, before it is realized.
    // After that the frame's extents, borders and title bar included, replace them below.
    gtk_window_get_position(window, &x, &y);
    state.outer_position = physical_position(x, y, scale);
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    state.outer_size = physical_size(width, height, scale);
    state.inner_position = state.outer_position;
    if (GdkWindow* gdk_window = gtk_widget_get_window(m_window.get()); gdk_window != nullptr) {
        // The web view has a GdkWindow of its own, whose origin already holds its allocation's
        // offset; the offset is taken from the toplevel's origin instead, so it counts once.
        int origin_x = 0;
        int origin_y = 0;
        gdk_window_get_origin(gdk_window, &origin_x, &origin_y);
        int view_x = 0;
        int view_y = 0;
        gtk_widget_translate_coordinates(view, m_window.get(), 0, 0, &view_x, &view_y);
        state.inner_position = physical_position(origin_x + view_x, origin_y + view_y, scale);
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdk_window, &frame);
        state.outer_position = physical_position(frame.x, frame.y, scale);
        state.outer_size = physical_size(frame.width, frame.height, scale);
    }
    state.fullscreen = m_fullscreen;
    state.minimized = m_minimized;
    state.maximized = m_maximized;
    state.focused = gtk_window_is_active(window);
    state.decorated = gtk_window_get_decorated(window);
    state.resizable = gtk_window_get_resizable(window);
    state.closable = gtk_window_get_deletable(window);
    state.visible = gtk_widget_get_visible(m_window.get());
    state.enabled = gtk_widget_get_sensitive(m_window.get());
    state.theme = m_theme;
    return state;
}

// Replaces the menu bar; null just removes the present one. m_menubar_height is reset along with
// the widget, because the size calculations elsewhere use it even when there is no bar.
void GtkShellWindow::set_menu_bar(GMenuModel* menubar) {
    if (desktop_shows_menubar()) {
        return;
    }
    if (m_menu_bar != nullptr) {
        gtk_widget_destroy(m_menu_bar);
        m_menu_bar = nullptr;
        m_menubar_height = 0;
    }
    if (menubar == nullptr) {
        return;
    }
    m_menu_bar = gtk_menu_bar_new_from_model(menubar);
    gtk_box_pack_start(GTK_BOX(m_box), m_menu_bar, FALSE, FALSE, 0);
    // Packing puts the bar after the children already in the box, so it is moved to the top, above
    // the content and the find bar if those exist.
    gtk_box_reorder_child(GTK_BOX(m_box), m_menu_bar, 0);
    // Traced once shown: before the window joins the application its items find no actions.
    g_signal_connect(m_menu_bar, "map", G_CALLBACK(menu_bar_mapped_cb), nullptr);
    gtk_widget_show_all(m_menu_bar);
    // Measured after the items are shown, since hidden items do not count towards the height.
    // build() and configure_event_cb depend on this number.
    gtk_widget_get_preferred_height(m_menu_bar, nullptr, &m_menubar_height);
}

void GtkShellWindow::menu_bar_mapped_cb(GtkWidget* menu_bar, gpointer) {
    test_trace("menu bar: " + describe_menu_bar(menu_bar));
}

// Created on first use, then kept for the life of the window.
FindBar& GtkShellWindow::find_bar() {
    if (!m_find_bar) {
        m_find_bar = std::make_unique<FindBar>(m_webview->view());
        // Right above the web view, below the menu bar if there is one.
        GtkWidget* content = m_webview->container();
        GtkWidget* box = gtk_widget_get_parent(content);
        gint above_view = 0;
        // The bar takes the content's present index and pushes the content down by one. With a
        // menu bar at 0 and the content at 1, the find bar goes to 1 and the content to 2; without
        // a menu bar, to 0 and 1.
        gtk_container_child_get(GTK_CONTAINER(box), content, "position", &above_view, nullptr);
        gtk_box_pack_start(GTK_BOX(box), m_find_bar->widget(), FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(box), m_find_bar->widget(), above_view);
    }
    return *m_find_bar;
}

void GtkShellWindow::request_close() {
    if (!m_destroyed && m_hooks.close_requested) {
        m_hooks.close_requested();
    }
}

// Runs destroy_cb through the "destroy" signal, which saves the state and calls the destroyed
// hook. Calling it again does nothing.
void GtkShellWindow::destroy() {
    if (!m_destroyed) {
        gtk_widget_destroy(m_window.get());
    }
}

void GtkShellWindow::minimize() {
    gtk_window_iconify(native());
}

// Decides by the last state the window system reported, not the last one asked for: m_maximized
// changes only in window_state_cb, so a second call before that event repeats the same request.
void GtkShellWindow::toggle_maximize() {
    if (m_maximized) {
        gtk_window_unmaximize(native());
    } else {
        gtk_window_maximize(native());
    }
}

void GtkShellWindow::toggle_fullscreen() {
    if (m_fullscreen) {
        gtk_window_unfullscreen(native());
    } else {
        gtk_window_fullscreen(native());
    }
}

void GtkShellWindow::start_dragging() {
    GdkDisplay* display = gtk_widget_get_display(m_window.get());
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0;
    int y = 0;
    // The position is in root window coordinates, which gtk_window_begin_move_drag expects.
    // GDK_CURRENT_TIME is passed because no event, and so no event time, is at hand here.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(native(), GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
}

void GtkShellWindow::present() {
    gtk_window_present(native());
}

// Empty before the window is realized, or when GDK names no monitor for it.
std::optional<Monitor> GtkShellWindow::current_monitor() const {
    GdkWindow* gdk_window = gtk_widget_get_window(m_window.get());
    if (gdk_window == nullptr) {
        return std::nullopt;
    }
    GdkMonitor* monitor =
        gdk_display_get_monitor_at_window(gtk_widget_get_display(m_window.get()), gdk_window);
    if (monitor == nullptr) {
        return std::nullopt;
    }
    return monitor_of(monitor);
}

// A key pressed in the page goes to the page first, as it does on macOS, so a web application's own
// undo, select-all or copy keeps working: GTK would run the menu's accelerators first. The web view
// answers at once and asks the page; when the page leaves the key alone (no preventDefault), the
// web view dispatches the same key again, and this second pass finds it unhandled by the view and
// runs the accelerators. Quit, Close Window and the desktop's menu bar key (F10) stay with the
// menu. The find bar's entry is served the same way, so its own copy, paste and select-all act
// on its text rather than on the page.
gboolean GtkShellWindow::key_press_cb(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<GtkShellWindow*>(self);
    ::GtkWindow* native = window->native();
    GtkWidget* focus = gtk_window_get_focus(native);
    // With the focus on some other widget, or on none, there is no page or text field to ask
    // first, so GTK's usual order applies.
    if (focus != window->m_webview->widget() && (focus == nullptr || !GTK_IS_EDITABLE(focus))) {
        return FALSE;
    }
    if (is_menu_bar_key(event) ||
        (window->m_reserved_key &&
         window->m_reserved_key(event->keyval, static_cast<GdkModifierType>(event->state)))) {
        return FALSE;
    }
    if (gtk_window_propagate_key_event(native, event)) {
        return TRUE;
    }
    gtk_window_activate_key(native, event);
    // Never GTK's own handling after this: it would hand the key to the page a second time.
    return TRUE;
}

// The close button asks; the core decides and calls destroy() when the close proceeds.
gboolean GtkShellWindow::delete_event_cb(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<GtkShellWindow*>(self)->request_close();
    // TRUE stops GTK's default handler, which would destroy the window at once.
    return TRUE;
}

void GtkShellWindow::destroy_cb(GtkWidget*, gpointer self) {
    auto* window = static_cast<GtkShellWindow*>(self);
    // GTK may emit "destroy" more than once for a widget; only the first one counts.
    if (window->m_destroyed) {
        return;
    }
    // Set before the hook runs, so that a call to destroy(), request_close() or emit() from inside
    // it has no effect. The hook comes last, and nothing here touches the object after it.
    window->m_destroyed = true;
    window->keep_state();
    if (window->m_hooks.destroyed) {
        window->m_hooks.destroyed();
    }
}

gboolean GtkShellWindow::configure_event_cb(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* window = static_cast<GtkShellWindow*>(self);
    const double scale = gtk_widget_get_scale_factor(window->m_window.get());
    // A maximized or fullscreen size must not replace the normal one, or leaving that state after
    // a restart would have no smaller size to return to.
    if (!gtk_window_is_maximized(window->native()) && !window->m_fullscreen) {
        int width = 0;
        int height = 0;
        gtk_window_get_size(window->native(), &width, &height);
        // The subtraction below goes into an unsigned field: a height of 20 under a bar of 25
        // would wrap to a huge number. A window height of 625 gives 600, the same content height
        // build() started from.
        if (width > 0 && height > window->m_menubar_height) {
            window->m_normal_state.width = static_cast<std::uint32_t>(width);
            window->m_normal_state.height =
                static_cast<std::uint32_t>(height - window->m_menubar_height);
        }
    }
    // The configure event has the client area's position; the window's position, as
    // outer_position reports it, is its frame's.
    GdkRectangle frame{event->x, event->y, 0, 0};
    if (GdkWindow* gdk_window = gtk_widget_get_window(window->m_window.get())) {
        gdk_window_get_frame_extents(gdk_window, &frame);
    }
    const PhysicalPosition position = physical_position(frame.x, frame.y, scale);
    // Configure events also arrive for plain size changes, so a move is reported only when the
    // position differs from the last one sent.
    if (position.x != window->m_last_position.x || position.y != window->m_last_position.y) {
        window->m_last_position = position;
        WindowEvent moved = event_of(WindowEventKind::moved);
        moved.position = position;
        window->emit(moved);
    }
    // FALSE lets GTK's own handler run, which needs the event to lay the window out at its new
    // size.
    return FALSE;
}

void GtkShellWindow::view_allocated_cb(GtkWidget* view, GdkRectangle* allocation, gpointer self) {
    auto* window = static_cast<GtkShellWindow*>(self);
    const double scale = gtk_widget_get_scale_factor(view);
    const PhysicalSize size = physical_size(allocation->width, allocation->height, scale);
    // GTK may allocate the same size again and again; only a changed physical size is reported.
    if (size.width != window->m_last_size.width || size.height != window->m_last_size.height) {
        window->m_last_size = size;
        WindowEvent resized = event_of(WindowEventKind::resized);
        resized.size = size;
        resized.scale_factor = scale;
        window->emit(resized);
    }
}

gboolean GtkShellWindow::focus_in_cb(GtkWidget*, GdkEventFocus*, gpointer self) {
    static_cast<GtkShellWindow*>(self)->emit(event_of(WindowEventKind::focused));
    return FALSE;
}

gboolean GtkShellWindow::focus_out_cb(GtkWidget*, GdkEventFocus*, gpointer self) {
    static_cast<GtkShellWindow*>(self)->emit(event_of(WindowEventKind::blurred));
    return FALSE;
}

// The event carries the complete new state, so the three flags are overwritten rather than
// toggled. No event is sent from here; state() and the toggles pick the flags up.
gboolean GtkShellWindow::window_state_cb(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* window = static_cast<GtkShellWindow*>(self);
    const GdkWindowState state = event->new_window_state;
    window->m_fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    window->m_maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    window->m_minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return FALSE;
}

// Reports the new scale together with the content's size at that scale. m_last_size is left alone,
// so the next allocation is still compared with the last size that a resize event carried.
void GtkShellWindow::scale_factor_cb(GObject*, GParamSpec*, gpointer self) {
    auto* window = static_cast<GtkShellWindow*>(self);
    const double scale = gtk_widget_get_scale_factor(window->m_window.get());
    GtkAllocation content{};
    gtk_widget_get_allocation(window->m_webview->widget(), &content);
    WindowEvent changed = event_of(WindowEventKind::scale_changed);
    changed.scale_factor = scale;
    changed.size = physical_size(content.width, content.height, scale);
    window->emit(changed);
}

void GtkShellWindow::theme_cb(GObject*, GParamSpec*, gpointer native_window) {
    GtkShellWindow* window = from(GTK_WINDOW(native_window));
    if (window == nullptr) {
        return;
    }
    const platform::Theme theme = window->current_theme();
    // Two settings lead here and neither need change the result: going from one light theme to
    // another still gives light, and nothing is sent.
    if (theme != window->m_theme) {
        window->m_theme = theme;
        WindowEvent changed = event_of(WindowEventKind::theme_changed);
        changed.theme = theme;
        window->emit(changed);
    }
}

}  // namespace tallyhop::platform::gtk
