// A shell window: an NSWindow whose content is the web view, sized in content points, with the
// close button routed through the core's close path.
#pragma once

#import <AppKit/AppKit.h>

#include <memory>
#include <optional>

#include "platform/macos/close_question.h"
#include "platform/macos/macos_webview.h"
#include "platform/macos/window_style.h"
#include "platform/main_window_settings.h"
#include "platform/platform.h"

namespace tallyhop::platform::macos {
class MacWindow;
}

@interface TallyhopWindowDelegate : NSObject <NSWindowDelegate>
- (instancetype)initWithOwner:(tallyhop::platform::macos::MacWindow*)owner
    NS_DESIGNATED_INITIALIZER;
- (instancetype)init NS_UNAVAILABLE;
- (void)detach;
// The system switched between light and dark appearance.
- (void)systemAppearanceChanged:(NSNotification*)notification;
@end

namespace tallyhop::platform::macos {

class MacWindow final : public Window {
public:
    MacWindow(const platform::MainWindowSpec& window_spec, std::unique_ptr<MacWebView> webview,
              WindowHooks hooks);
    ~MacWindow() override;
    MacWindow(const MacWindow&) = delete;
    MacWindow& operator=(const MacWindow&) = delete;

    NSWindow* native() const { return m_window; }
    bool destroyed() const { return m_destroyed; }

    std::string label() const override { return m_label; }
    WebView& webview() override { return *m_webview; }
    WindowState state() const override;
    void request_close() override;
    void destroy() override;
    void minimize() override;
    void toggle_maximize() override;
    void toggle_fullscreen() override;
    void start_dragging() override;
    void present() override;
    std::optional<Monitor> current_monitor() const override;

    // From the delegate.
    // windowShouldClose:: asks the core; true when it let the close go ahead.
    bool should_close();
    // Places the web view in the content view (window_style.h's layout).
    void lay_out();
    void closed();
    void emit(WindowEventKind kind);
    void appearance_changed();

private:
    void place(const platform::MainWindowSpec& window_spec);

    std::string m_label;
    WindowHooks m_hooks;
    std::unique_ptr<MacWebView> m_webview;
    WindowStyle m_style;
    CloseQuestion m_close_question;
    TallyhopWindowDelegate* m_delegate = nil;
    NSWindow* m_window = nil;
    bool m_destroyed = false;
    platform::Theme m_theme = platform::Theme::light;
};

// The monitor record of a screen; `primary_height` is the height of the screen at the origin.
Monitor monitor_of(NSScreen* screen, double primary_height);
double primary_screen_height();
// Brings the application to the front, with the call the running system offers.
void activate_application();
platform::Theme theme_of(NSAppearance* appearance);

}  // namespace tallyhop::platform::macos
