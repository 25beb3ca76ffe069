#include "platform/macos/macos_platform.h"

#import <AppKit/AppKit.h>
#import <Network/Network.h>
#import <dispatch/dispatch.h>

#include <algorithm>
#include <vector>

#include "platform/application_menu.h"
#include "platform/macos/about_panel_options.h"
#include "platform/macos/cocoa_text.h"
#include "platform/macos/harness_environment.h"
#include "platform/macos/macos_window.h"
#include "platform/macos/menu_bar.h"
#include "platform/macos/screen_geometry.h"
#include "platform/macos/user_notice.h"

namespace tallyhop::platform::macos {
class MacPlatform;
}

@interface TallyhopApplicationDelegate
    : NSObject <NSApplicationDelegate, UNUserNotificationCenterDelegate>
- (instancetype)initWithOwner:(tallyhop::platform::macos::MacPlatform*)owner
    NS_DESIGNATED_INITIALIZER;
- (instancetype)init NS_UNAVAILABLE;
@end

namespace tallyhop::platform::macos {
namespace {

NSImage* image_of(const platform::AboutIcon& icon) {
    NSBitmapImageRep* bitmap =
        [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:nullptr
                                                pixelsWide:static_cast<NSInteger>(icon.width)
                                                pixelsHigh:static_cast<NSInteger>(icon.height)
                                             bitsPerSample:8
                                           samplesPerPixel:4
                                                  hasAlpha:YES
                                                  isPlanar:NO
                                            colorSpaceName:NSDeviceRGBColorSpace
                                              bitmapFormat:NSBitmapFormatAlphaNonpremultiplied
                                               bytesPerRow:static_cast<NSInteger>(icon.width * 4)
                                              bitsPerPixel:32];
    if (bitmap == nil) {
        return nil;
    }
    std::copy_n(icon.rgba.data(), std::size_t{icon.width} * icon.height * 4, bitmap.bitmapData);
    NSImage* image = [[NSImage alloc] initWithSize:NSMakeSize(icon.width, icon.height)];
    [image addRepresentation:bitmap];
    return image;
}

BundleIdentity bundle_identity() {
    NSBundle* bundle = [NSBundle mainBundle];
    NSString* name = [bundle objectForInfoDictionaryKey:@"CFBundleName"];
    return BundleIdentity{
        from_ns(name != nil ? name : [NSProcessInfo processInfo].processName),
        from_ns([bundle objectForInfoDictionaryKey:@"CFBundleShortVersionString"]),
        from_ns([bundle objectForInfoDictionaryKey:@"CFBundleVersion"]),
    };
}

// The test build's proxy: WebKit's data store takes proxy configurations from macOS 14 on.
Result<void> apply_test_proxy() {
    auto address = test_proxy();
    if (!address) {
        return {};
    }
    auto endpoint = TRY(parse_proxy_address(*address));
    if (@available(macOS 14.0, *)) {
        nw_endpoint_t proxy = nw_endpoint_create_host(endpoint.host.c_str(), endpoint.port.c_str());
        [WKWebsiteDataStore defaultDataStore].proxyConfigurations =
            @[ nw_proxy_config_create_http_connect(proxy, nil) ];
        return {};
    }
    return make_error("the test proxy needs macOS 14 or later");
}

}  // namespace

class MacPlatform final : public Platform {
public:
    MacPlatform() {
        [NSApplication sharedApplication];
        m_delegate = [[TallyhopApplicationDelegate alloc] initWithOwner:this];
        m_menu_target = [[TallyhopMenuTarget alloc] initWithHandler:[this](std::string_view id) {
            if (m_hooks.menu_item_activated) {
                m_hooks.menu_item_activated(id);
            }
        }];
    }

    int run(LifecycleHooks hooks) override {
        m_hooks = std::move(hooks);
        NSApp.delegate = m_delegate;
        // The download notices show as banners while the shell is the active application too.
        if (user_notices_available()) {
            [UNUserNotificationCenter currentNotificationCenter].delegate = m_delegate;
        }
        [NSApp run];
        m_windows.clear();
        return m_exit_code;
    }

    // Stops the loop; an event is posted so that the loop notices at once.
    void exit(int code) override {
        m_exit_code = code;
        auto stop = ^{
          [NSApp stop:nil];
          [NSApp postEvent:[NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                              location:NSZeroPoint
                                         modifierFlags:0
                                             timestamp:0
                                          windowNumber:0
                                               context:nil
                                               subtype:0
                                                 data1:0
                                                 data2:0]
                   atStart:YES];
        };
        if ([NSThread isMainThread]) {
            stop();
        } else {
            dispatch_async(dispatch_get_main_queue(), stop);
        }
    }

    bool is_main_thread() const override { return [NSThread isMainThread]; }

    // Always queued, so a caller on the main thread never re-enters itself.
    void post_to_main(std::function<void()> task) override {
        dispatch_async(dispatch_get_main_queue(), ^{
          task();
        });
    }

    void set_activation_policy_regular() override {
        [NSApp setActivationPolicy:NSApplicationActivationPolicyRegular];
    }
    void activate_application() override { macos::activate_application(); }
    void hide_application() override { [NSApp hide:nil]; }
    void show_application() override {
        [NSApp unhide:nil];
        macos::activate_application();
    }

    Result<Window*> create_window(const platform::MainWindowSpec& window_spec,
                                  WebViewHooks webview_hooks, WindowHooks window_hooks) override {
        std::erase_if(m_windows, [](const auto& window) { return window->destroyed(); });
        std::optional<PinnedCertificate> certificate;
        if (auto file = test_certificate()) {
            certificate = TRY(PinnedCertificate::load(*file));
        }
        TRY(apply_test_proxy());
        auto webview = std::make_unique<MacWebView>(window_spec.label, window_spec.label,
                                                    std::move(webview_hooks), certificate,
                                                    window_spec.devtools);
        MacWebView* view = webview.get();
        m_windows.push_back(
            std::make_unique<MacWindow>(window_spec, std::move(webview), std::move(window_hooks)));
        view->load(window_spec.url);
        return static_cast<Window*>(m_windows.back().get());
    }

    Result<void> install_menu(const platform::ApplicationMenu& menu) override {
        NSApp.mainMenu = build_main_menu(menu, m_menu_target);
        return {};
    }

    void show_about_panel(const platform::AboutInfo* info) override {
        const AboutPanelOptions about = about_panel_options(info, bundle_identity());
        NSMutableDictionary<NSAboutPanelOptionKey, id>* options = [NSMutableDictionary dictionary];
        options[NSAboutPanelOptionApplicationName] = to_ns(about.application_name);
        options[NSAboutPanelOptionApplicationVersion] = to_ns(about.application_version);
        options[NSAboutPanelOptionVersion] = to_ns(about.version);
        if (about.copyright) {
            options[@"Copyright"] = to_ns(*about.copyright);
        }
        if (about.credits) {
            options[NSAboutPanelOptionCredits] =
                [[NSAttributedString alloc] initWithString:to_ns(*about.credits)];
        }
        if (about.has_icon) {
            if (NSImage* icon = image_of(*info->icon)) {
                options[NSAboutPanelOptionApplicationIcon] = icon;
            }
        }
        [NSApp orderFrontStandardAboutPanelWithOptions:options];
    }

    std::string application_display_name() const override {
        NSRunningApplication* current = [NSRunningApplication currentApplication];
        NSString* name = current.localizedName;
        return from_ns(name != nil ? name : [NSProcessInfo processInfo].processName);
    }

    std::vector<Monitor> monitors() const override {
        std::vector<Monitor> result;
        const double primary = primary_screen_height();
        for (NSScreen* screen in [NSScreen screens]) {
            result.push_back(monitor_of(screen, primary));
        }
        return result;
    }

    std::optional<PhysicalPosition> cursor_position() const override {
        const NSPoint point = [NSEvent mouseLocation];
        NSScreen* main = [NSScreen mainScreen];
        const double scale = main != nil ? main.backingScaleFactor : 1.0;
        return top_left_position({point.x, point.y, 0, 0}, primary_screen_height(), scale);
    }

    Result<void> reveal_in_file_viewer(const std::vector<std::string>& paths) override {
        if (paths.empty()) {
            return {};
        }
        NSMutableArray<NSURL*>* urls = [NSMutableArray array];
        for (const std::string& path : paths) {
            [urls addObject:[NSURL fileURLWithPath:to_ns(path)]];
        }
        // Called from a worker; Finder is asked from the main thread. It reports no failure.
        dispatch_async(dispatch_get_main_queue(), ^{
          [[NSWorkspace sharedWorkspace] activateFileViewerSelectingURLs:urls];
        });
        return {};
    }

    // From the application delegate.
    void launch_finished() {
        if (!m_launched) {
            m_launched = true;
            if (m_hooks.launch_finished) {
                m_hooks.launch_finished();
            }
        }
    }

    // Quit from the menu or the Dock, a logout or shutdown: the core delivers its exit event and
    // calls exit(0), once.
    void termination_requested() {
        if (!m_terminating) {
            m_terminating = true;
            if (m_hooks.will_terminate) {
                m_hooks.will_terminate();
            } else {
                exit(0);
            }
        }
    }

    bool reopen(bool has_visible_windows) {
        return m_hooks.reopen ? m_hooks.reopen(has_visible_windows) : true;
    }

    void open_urls(std::vector<std::string> urls) {
        if (m_hooks.open_urls) {
            m_hooks.open_urls(std::move(urls));
        }
    }

private:
    LifecycleHooks m_hooks;
    TallyhopApplicationDelegate* m_delegate = nil;
    TallyhopMenuTarget* m_menu_target = nil;
    std::vector<std::unique_ptr<MacWindow>> m_windows;
    bool m_launched = false;
    bool m_terminating = false;
    int m_exit_code = 0;
};

std::unique_ptr<Platform> make_macos_platform() {
    return std::make_unique<MacPlatform>();
}

}  // namespace tallyhop::platform::macos

@implementation TallyhopApplicationDelegate {
    tallyhop::platform::macos::MacPlatform* _owner;
}

- (instancetype)initWithOwner:(tallyhop::platform::macos::MacPlatform*)owner {
    self = [super init];
    if (self != nil) {
        _owner = owner;
    }
    return self;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
    _owner->launch_finished();
}

// Never a veto: a logout, restart or shutdown asks every application and waits for each answer.
// The exit is reported when the system announces the termination (below).
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
    return NSTerminateNow;
}

// AppKit ends the process right after this returns, so the core's exit path runs here: the exit
// event and the services' end. The menu's Quit is NSApp's terminate: too (menu_plan.h), so it
// comes here like any other.
- (void)applicationWillTerminate:(NSNotification*)notification {
    _owner->termination_requested();
}

- (void)userNotificationCenter:(UNUserNotificationCenter*)center
       willPresentNotification:(UNNotification*)notification
         withCompletionHandler:(void (^)(UNNotificationPresentationOptions))completionHandler {
    completionHandler(tallyhop::platform::macos::active_notice_presentation());
}

- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender {
    return NO;
}

- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
    return _owner->reopen(flag);
}

- (void)application:(NSApplication*)application openURLs:(NSArray<NSURL*>*)urls {
    std::vector<std::string> texts;
    for (NSURL* url in urls) {
        texts.push_back(tallyhop::platform::macos::from_ns(url.absoluteString));
    }
    _owner->open_urls(std::move(texts));
}

@end
