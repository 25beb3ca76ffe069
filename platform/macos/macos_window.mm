#include "platform/macos/macos_window.h"

#import <dispatch/dispatch.h>

#include "platform/macos/cocoa_text.h"
#include "platform/macos/screen_geometry.h"
#include "platform/macos/window_style.h"

namespace macos = tallyhop::platform::macos;
using tallyhop::platform::WindowEventKind;

@implementation TallyhopWindowDelegate {
    macos::MacWindow* _owner;
}

- (instancetype)initWithOwner:(macos::MacWindow*)owner {
    self = [super init];
    if (self != nil) {
        _owner = owner;
    }
    return self;
}

- (void)detach {
    _owner = nullptr;
}

// The close button (or Close Window) asks the core, which destroys the window while it is asked
// when the close goes ahead: then the answer is yes and AppKit closes it (close_question.h).
- (BOOL)windowShouldClose:(NSWindow*)sender {
    return _owner != nullptr && _owner->should_close() ? YES : NO;
}

- (void)windowWillClose:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->closed();
    }
}

- (void)windowDidResize:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->lay_out();
        _owner->emit(WindowEventKind::resized);
    }
}

// The title bar leaves the content layout rect in full screen and comes back after it.
- (void)windowDidEnterFullScreen:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->lay_out();
    }
}

- (void)windowDidExitFullScreen:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->lay_out();
    }
}

- (void)windowDidMove:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->emit(WindowEventKind::moved);
    }
}

- (void)windowDidBecomeKey:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->emit(WindowEventKind::focused);
    }
}

- (void)windowDidResignKey:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->emit(WindowEventKind::blurred);
    }
}

- (void)systemAppearanceChanged:(NSNotification*)notification {
    // The windows take on the new appearance after the notification.
    __weak TallyhopWindowDelegate* weakSelf = self;
    dispatch_async(dispatch_get_main_queue(), ^{
      TallyhopWindowDelegate* strongSelf = weakSelf;
      if (strongSelf != nil && strongSelf->_owner != nullptr) {
          strongSelf->_owner->appearance_changed();
      }
    });
}

- (void)windowDidChangeBackingProperties:(NSNotification*)notification {
    if (_owner != nullptr) {
        _owner->emit(WindowEventKind::scale_changed);
    }
}

@end

namespace tallyhop::platform::macos {
namespace {

// Posted by the system when the user switches between light and dark appearance.
NSString* const appearance_notification = @"AppleInterfaceThemeChangedNotification";

}  // namespace

// activateIgnoringOtherApps: is deprecated from macOS 14, where activate is its successor.
void activate_application() {
    if (@available(macOS 14.0, *)) {
        [NSApp activate];
    } else {
        [NSApp activateIgnoringOtherApps:YES];
    }
}

double primary_screen_height() {
    NSArray<NSScreen*>* screens = [NSScreen screens];
    return screens.count > 0 ? screens[0].frame.size.height : 0;
}

Monitor monitor_of(NSScreen* screen, double primary_height) {
    const NSRect frame = screen.frame;
    const double scale = screen.backingScaleFactor;
    Monitor monitor;
    monitor.name = from_ns(screen.localizedName);
    monitor.size = physical_size(frame.size.width, frame.size.height, scale);
    monitor.position =
        top_left_position({frame.origin.x, frame.origin.y, frame.size.width, frame.size.height},
                          primary_height, scale);
    monitor.scale_factor = scale;
    return monitor;
}

platform::Theme theme_of(NSAppearance* appearance) {
    NSAppearanceName name = [appearance
        bestMatchFromAppearancesWithNames:@[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ]];
    return [name isEqualToString:NSAppearanceNameDarkAqua] ? platform::Theme::dark
                                                           : platform::Theme::light;
}

MacWindow::MacWindow(const platform::MainWindowSpec& window_spec,
                     std::unique_ptr<MacWebView> webview, WindowHooks hooks)
    : m_label(window_spec.label),
      m_hooks(std::move(hooks)),
      m_webview(std::move(webview)),
      m_style(window_style(window_spec)) {
    m_delegate = [[TallyhopWindowDelegate alloc] initWithOwner:this];
    m_window = [[NSWindow alloc]
        initWithContentRect:NSMakeRect(0, 0, window_spec.width, window_spec.height)
                  styleMask:static_cast<NSWindowStyleMask>(m_style.style_mask)
                    backing:NSBackingStoreBuffered
                      defer:NO];
    m_window.titlebarAppearsTransparent = m_style.titlebar_appears_transparent;
    m_window.titleVisibility = m_style.title_hidden ? NSWindowTitleHidden : NSWindowTitleVisible;
    m_window.releasedWhenClosed = NO;
    m_window.title = to_ns(window_spec.title);
    // The web view sits in a plain content view that it fills but for the title bar's part
    // (window_style.h), so that an opaque bar over the full-size content view hides no page.
    NSView* content =
        [[NSView alloc] initWithFrame:NSMakeRect(0, 0, window_spec.width, window_spec.height)];
    content.autoresizesSubviews = YES;
    [content addSubview:m_webview->view()];
    m_window.contentView = content;
    lay_out();
    m_window.delegate = m_delegate;
    // Minimum and maximum apply to the content (the web view), not to the frame.
    m_window.contentMinSize =
        NSMakeSize(window_spec.min_width.value_or(1), window_spec.min_height.value_or(1));
    if (window_spec.max_width || window_spec.max_height) {
        m_window.contentMaxSize = NSMakeSize(window_spec.max_width.value_or(CGFLOAT_MAX),
                                             window_spec.max_height.value_or(CGFLOAT_MAX));
    }
    if (window_spec.resizable) {
        m_window.collectionBehavior |= NSWindowCollectionBehaviorFullScreenPrimary;
    }
    if (window_spec.always_on_top) {
        m_window.level = NSFloatingWindowLevel;
    }
    place(window_spec);
    if (window_spec.maximized) {
        [m_window zoom:nil];
    }
    if (window_spec.visible) {
        [m_window makeKeyAndOrderFront:nil];
        if (window_spec.focus) {
            [m_window makeFirstResponder:m_webview->view()];
        }
    }
    if (window_spec.fullscreen) {
        [m_window toggleFullScreen:nil];
    }
    m_theme = theme_of(m_window.effectiveAppearance);
    [[NSDistributedNotificationCenter defaultCenter] addObserver:m_delegate
                                                        selector:@selector(systemAppearanceChanged:)
                                                            name:appearance_notification
                                                          object:nil];
}

MacWindow::~MacWindow() {
    [[NSDistributedNotificationCenter defaultCenter] removeObserver:m_delegate];
    [m_delegate detach];
    m_window.delegate = nil;
    if (!m_destroyed) {
        [m_window close];
    }
}

// Without a position the window is centred on the main screen; a position is the frame's
// top-left corner in points from the primary screen's top-left corner.
void MacWindow::place(const platform::MainWindowSpec& window_spec) {
    if (!window_spec.position) {
        [m_window center];
        return;
    }
    const double top = window_spec.position->y;
    [m_window
        setFrameTopLeftPoint:NSMakePoint(window_spec.position->x, primary_screen_height() - top)];
}

WindowState MacWindow::state() const {
    WindowState state;
    const double scale = m_window.backingScaleFactor;
    const double primary = primary_screen_height();
    const NSRect frame = m_window.frame;
    const NSRect content = [m_window contentRectForFrameRect:frame];
    state.title = from_ns(m_window.title);
    state.scale_factor = scale;
    state.inner_size = physical_size(content.size.width, content.size.height, scale);
    state.outer_size = physical_size(frame.size.width, frame.size.height, scale);
    state.inner_position = top_left_position(
        {content.origin.x, content.origin.y, content.size.width, content.size.height}, primary,
        scale);
    state.outer_position = top_left_position(
        {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height}, primary, scale);
    state.fullscreen = (m_window.styleMask & NSWindowStyleMaskFullScreen) != 0;
    state.minimized = m_window.isMiniaturized;
    state.maximized = m_window.isZoomed;
    state.focused = m_window.isKeyWindow;
    state.decorated = (m_window.styleMask & NSWindowStyleMaskTitled) != 0;
    state.resizable = (m_window.styleMask & NSWindowStyleMaskResizable) != 0;
    state.minimizable = (m_window.styleMask & NSWindowStyleMaskMiniaturizable) != 0;
    state.closable = (m_window.styleMask & NSWindowStyleMaskClosable) != 0;
    state.visible = m_window.isVisible;
    state.always_on_top = m_window.level >= NSFloatingWindowLevel;
    state.theme = theme_of(m_window.effectiveAppearance);
    return state;
}

void MacWindow::request_close() {
    if (!m_destroyed && m_hooks.close_requested) {
        m_hooks.close_requested();
    }
}

bool MacWindow::should_close() {
    m_close_question.begin();
    request_close();
    return m_close_question.end();
}

void MacWindow::destroy() {
    if (!m_destroyed && m_close_question.destroy()) {
        [m_window close];  // windowWillClose: reports it
    }
}

void MacWindow::lay_out() {
    NSView* content = m_window.contentView;
    const NSRect bounds = content.bounds;
    const NSRect free = [content convertRect:m_window.contentLayoutRect fromView:nil];
    const ViewRect frame = web_view_frame(
        m_style, {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height},
        {free.origin.x, free.origin.y, free.size.width, free.size.height});
    m_webview->view().frame = NSMakeRect(frame.x, frame.y, frame.width, frame.height);
}

void MacWindow::closed() {
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (m_hooks.destroyed) {
        m_hooks.destroyed();
    }
}

void MacWindow::emit(WindowEventKind kind) {
    if (m_destroyed || !m_hooks.event) {
        return;
    }
    const WindowState now = state();
    WindowEvent event;
    event.kind = kind;
    event.size = now.inner_size;
    event.position = now.outer_position;
    event.scale_factor = now.scale_factor;
    event.theme = now.theme;
    m_hooks.event(event);
}

void MacWindow::appearance_changed() {
    const platform::Theme theme = theme_of(m_window.effectiveAppearance);
    if (theme != m_theme) {
        m_theme = theme;
        emit(WindowEventKind::theme_changed);
    }
}

void MacWindow::minimize() {
    [m_window miniaturize:nil];
}

void MacWindow::toggle_maximize() {
    [m_window zoom:nil];
}

void MacWindow::toggle_fullscreen() {
    [m_window toggleFullScreen:nil];
}

void MacWindow::start_dragging() {
    NSEvent* event = [NSApp currentEvent];
    if (event != nil) {
        [m_window performWindowDragWithEvent:event];
    }
}

void MacWindow::present() {
    activate_application();
    [m_window makeKeyAndOrderFront:nil];
}

std::optional<Monitor> MacWindow::current_monitor() const {
    NSScreen* screen = m_window.screen;
    if (screen == nil) {
        return std::nullopt;
    }
    return monitor_of(screen, primary_screen_height());
}

}  // namespace tallyhop::platform::macos
