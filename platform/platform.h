// The boundary between the portable core and the native platform (GTK/WebKitGTK on Linux,
// AppKit/WKWebView on macOS). The core supplies hooks; the platform translates native callbacks
// into these plain structs and the core's answers back into native calls. Nothing here includes a
// native header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/header_source.h"
#include "base/once_function.h"
#include "base/result.h"
#include "platform/main_window_settings.h"
#include "platform/permission_decision.h"
#include "platform/response_headers.h"

namespace tallyhop::platform {

struct ApplicationMenu;
struct AboutInfo;

// ---- Web view ------------------------------------------------------------------------------

struct HttpHeader {
    std::string name;
    std::string value;
};

// The bridge's private URL scheme and script message handler; the page scripts name them too.
inline constexpr char ipc_scheme[] = "ipc";
inline constexpr char ipc_message_handler[] = "ipc";

// A request to the private "ipc" scheme.
struct SchemeRequest {
    // The longest body the shell reads. A platform stops reading one byte past it, so that the
    // bridge sees the body is too long without the page being able to fill the shell's memory.
    static constexpr std::size_t max_body_bytes = 64 * 1024 * 1024;

    std::string method;
    std::string url;
    // The request's headers: where the platform keeps them itself (WebKitGTK's own header set),
    // read there and never copied; otherwise, as a list of their own.
    std::shared_ptr<const HeaderSource> headers_in_place;
    std::vector<HttpHeader> headers;
    std::string body;
};

struct SchemeResponse {
    int status = 200;
    ResponseHeaders headers;
    std::string body;
};

// Finishes one scheme request. Callable from any thread (the platform hands it to the main
// thread); only the first answer is delivered. Dropping it without a call leaves the request
// pending, which is what a wrong key gets.
using SchemeResponder = OnceFunction<SchemeResponse>;

enum class DragStep { enter, over, drop, leave };
struct DragEvent {
    DragStep step = DragStep::enter;
    std::vector<std::string> paths;  // file paths the drag carries, possibly none
    double x = 0;                    // position in physical pixels
    double y = 0;
};

// Runs a script in one web view's page. Callable from any thread: scripts run on the main thread
// in the order they were handed in (every script for that page goes through the one evaluator,
// so an event emitted before an answer reaches the page first), those that reach the main loop
// in the same turn as one evaluation, and one handed in on the main thread at once. None runs
// once that web view is gone, so an answer to a closed page is dropped where it is delivered
// rather than looked up on every call.
using PageScriptEvaluator = std::function<void(std::string script)>;

// The web view a page call comes from, as the platform knows it: everything the bridge needs to
// route the call and to answer into that page.
struct PageCaller {
    std::string webview_label;
    std::string window_label;
    PageScriptEvaluator evaluate;
    // Expires when the web view is destroyed (on the main thread): a call that arrives after that
    // is told so without a lookup.
    std::weak_ptr<const void> lifetime;

    bool webview_gone() const { return lifetime.expired(); }
};

// Supplied by the core when a web view is created.
struct WebViewHooks {
    std::string user_agent;
    // Run at document start, in order, in the top frame only.
    std::vector<std::string> document_start_scripts;
    // Every navigation in every frame: true to allow. Called on the main thread.
    std::function<bool(std::string_view url_text)> decide_navigation;
    // The "ipc" scheme: one request in, one response out (possibly later, from another thread).
    std::function<void(const PageCaller& caller, SchemeRequest, SchemeResponder)> ipc_request;
    // The "ipc" script message handler: the posting frame's URL and the message text.
    std::function<void(const PageCaller& caller, std::string_view frame_url, std::string_view text)>
        ipc_message;
    // Every drag step over the web view; the platform always reports it handled (copy).
    std::function<void(const DragEvent&)> drag;
    // The top frame committed a new document (navigation or reload): the old page, and every
    // page-side registration it made, is gone.
    std::function<void()> page_committed;
    // The site's own origins ("https://host"). Where the desktop shows web notifications, those
    // that `decide_permission` grants notifications in the top frame are granted them before any
    // page loads, so the page reads Notification.permission "granted" from the start.
    std::vector<std::string> notification_origins;
    // Every permission a page asks for (notifications, camera, ...): the core's one decision.
    // Unset, everything is refused.
    std::function<PermissionAnswer(const PermissionRequest&)> decide_permission;
    // Whether an address is on the site itself: going back or forward stays on such addresses.
    std::function<bool(std::string_view url_text)> is_site_address;
};

class WebView {
public:
    virtual ~WebView() = default;
    virtual std::string label() const = 0;
    virtual std::string window_label() const = 0;
    virtual std::string url() const = 0;
    // What this web view's page calls carry, its evaluator included.
    virtual const PageCaller& page_caller() const = 0;
    // Runs a script in the page at once, after the scripts its evaluator holds. Main thread only;
    // failures are ignored.
    virtual void evaluate_script(std::string script) = 0;
    virtual void print() = 0;
    virtual void set_zoom(double factor) = 0;
    virtual void set_focus() = 0;
    // Editing actions of the menu roles.
    virtual void copy() = 0;
    virtual void cut() = 0;
    virtual void paste() = 0;
    virtual void select_all() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};

// ---- Window --------------------------------------------------------------------------------

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Monitor {
    std::string name;
    PhysicalSize size;
    PhysicalPosition position;
    double scale_factor = 1;
};

// A snapshot of a window, for the window service's getters.
struct WindowState {
    std::string title;
    PhysicalSize inner_size;
    PhysicalSize outer_size;
    PhysicalPosition inner_position;
    PhysicalPosition outer_position;
    double scale_factor = 1;
    bool fullscreen = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool decorated = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool enabled = true;
    bool always_on_top = false;
    platform::Theme theme = platform::Theme::light;
};

enum class WindowEventKind { resized, moved, focused, blurred, scale_changed, theme_changed };
struct WindowEvent {
    WindowEventKind kind = WindowEventKind::resized;
    PhysicalSize size;          // resized, scale_changed
    PhysicalPosition position;  // moved
    double scale_factor = 1;    // scale_changed
    platform::Theme theme = platform::Theme::light;
};

// Supplied by the core when a window is created.
struct WindowHooks {
    // The user asked to close (close button, Close Window, keyboard). The core decides and calls
    // Window::destroy() when the close proceeds.
    std::function<void()> close_requested;
    // The native window is gone. Called once.
    std::function<void()> destroyed;
    std::function<void(const WindowEvent&)> event;
};

class Window {
public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    virtual WebView& webview() = 0;
    virtual WindowState state() const = 0;
    // Asks to close, exactly as the close button does.
    virtual void request_close() = 0;
    virtual void destroy() = 0;
    virtual void minimize() = 0;
    virtual void toggle_maximize() = 0;
    virtual void toggle_fullscreen() = 0;
    virtual void start_dragging() = 0;
    virtual void present() = 0;  // bring to the front and focus
    virtual std::optional<Monitor> current_monitor() const = 0;
};

// ---- Application ---------------------------------------------------------------------------

struct LifecycleHooks {
    // The system finished launching the application; the core completes the launch from here.
    std::function<void()> launch_finished;
    // The system announces that the application will terminate (Quit). The core delivers its exit
    // event and then calls Platform::exit(0).
    std::function<void()> will_terminate;
    // The user activated the running application again; returns whether the system should do its
    // normal reopen handling.
    std::function<bool(bool has_visible_windows)> reopen;
    std::function<void(std::vector<std::string> urls)> open_urls;
    // A menu item's role action that the platform cannot perform alone (ids as in the menu model):
    // About (the core calls show_about_panel) and Quit (the core runs the terminate path).
    std::function<void(std::string_view item_id)> menu_item_activated;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Event loop. run() enters the loop on the main thread and returns the exit code given to
    // exit() once the loop has stopped.
    virtual int run(LifecycleHooks hooks) = 0;
    virtual void exit(int code) = 0;
    virtual bool is_main_thread() const = 0;
    // Hands a task to the main thread. Callable from any thread.
    virtual void post_to_main(std::function<void()> task) = 0;

    // Launch completion.
    virtual void set_activation_policy_regular() = 0;
    virtual void activate_application() = 0;
    virtual void hide_application() = 0;
    virtual void show_application() = 0;

    virtual Result<Window*> create_window(const platform::MainWindowSpec& window_spec,
                                          WebViewHooks webview_hooks, WindowHooks window_hooks) = 0;

    virtual Result<void> install_menu(const platform::ApplicationMenu& menu) = 0;
    virtual void show_about_panel(const platform::AboutInfo* info) = 0;
    // The name under which the system lists the running application; empty when unknown.
    virtual std::string application_display_name() const = 0;

    virtual std::vector<Monitor> monitors() const = 0;
    virtual std::optional<PhysicalPosition> cursor_position() const = 0;

    // Shows the file viewer with these absolute paths selected. Callable from any thread, and it
    // may wait for the desktop's answer, so the core calls it from a worker. The error says that
    // no file viewer could select the items; the caller decides what to do instead.
    virtual Result<void> reveal_in_file_viewer(const std::vector<std::string>& paths) = 0;
};

}  // namespace tallyhop::platform
