// The web view of a shell window: a WKWebView configured from the core's hooks, with the "ipc"
// scheme and message handler, navigation decisions for every frame, media capture, the file
// chooser, the page's JavaScript panels, downloads (macOS 11.3+, a few per user gesture, as on
// Linux), and every drag taken by the shell.
#pragma once

#import <WebKit/WebKit.h>

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/macos/pinned_certificate.h"
#include "platform/platform.h"

namespace tallyhop::platform::macos {
class MacWebView;
}

// Reports drags to the core instead of handing them to the page.
@interface TallyhopWebView : WKWebView
@property(nonatomic, assign) tallyhop::platform::macos::MacWebView* owner;
@end

// Navigation, UI, download and script message delegate of one web view. Holds its owner weakly:
// the owner detaches it before it goes.
@interface TallyhopWebViewDelegate
    : NSObject <WKNavigationDelegate, WKUIDelegate, WKScriptMessageHandler, WKDownloadDelegate>
- (instancetype)initWithOwner:(tallyhop::platform::macos::MacWebView*)owner
    NS_DESIGNATED_INITIALIZER;
- (instancetype)init NS_UNAVAILABLE;
- (void)detach;
// A key press or click of the user in the web view: the page may start a few downloads now.
- (void)userGesture;
@end

namespace tallyhop::platform::macos {

class MacWebView final : public WebView {
public:
    // `certificate`: the test build's pinned server certificate, if any.
    MacWebView(std::string label, std::string window_label, WebViewHooks hooks,
               std::optional<PinnedCertificate> certificate, bool developer_extras);
    ~MacWebView() override;
    MacWebView(const MacWebView&) = delete;
    MacWebView& operator=(const MacWebView&) = delete;

    NSView* view() const { return m_view; }
    void load(const std::string& url);

    std::string label() const override { return m_label; }
    std::string window_label() const override { return m_window_label; }
    std::string url() const override;
    const PageCaller& page_caller() const override { return m_caller; }
    void evaluate_script(std::string script) override;
    void print() override;
    void set_zoom(double factor) override;
    void set_focus() override;
    void copy() override;
    void cut() override;
    void paste() override;
    void select_all() override;
    void undo() override;
    void redo() override;

    // From the delegates.
    const WebViewHooks& hooks() const { return m_hooks; }
    bool uses_isolated_world() const { return m_isolated_world; }
    const std::optional<PinnedCertificate>& certificate() const { return m_certificate; }
    void report_drag(const DragEvent& event) const;
    // The web content process ended: load the page again, or show the shell's own page.
    void recover_from_crash(bool reload);

private:
    void install_user_content(WKUserContentController* content);
    void send_editing_action(SEL action);

    std::string m_label;
    std::string m_window_label;
    std::string m_start_url;  // the first address loaded
    WebViewHooks m_hooks;
    // Points at this view until it is destroyed; the page evaluator holds it weakly, so an answer
    // that arrives after the view has gone is dropped.
    std::shared_ptr<MacWebView*> m_lifetime;
    // What every page call of this view carries.
    PageCaller m_caller;
    std::optional<PinnedCertificate> m_certificate;
    bool m_isolated_world = false;
    TallyhopWebViewDelegate* m_delegate = nil;
    TallyhopWebView* m_view = nil;
    // The local event monitor that tells the delegate of the user's gestures in this view.
    id m_gesture_monitor = nil;
};

}  // namespace tallyhop::platform::macos
