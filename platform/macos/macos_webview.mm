#include "platform/macos/macos_webview.h"

#include <embedded/platform_macos_scripts.h>

#include "platform/macos/cocoa_text.h"
#include "platform/macos/ipc_scheme_handler.h"
#include "platform/macos/screen_geometry.h"
#include "platform/macos/script_message.h"

namespace tallyhop::platform::macos {
namespace {

NSString* const ipc_scheme_name = @(ipc_scheme);
NSString* const ipc_handler_name = @(ipc_message_handler);
// The private world of the "ipc" message handler on macOS 11 and later. Page scripts never run
// in it.
NSString* const ipc_world = @"tallyhop-ipc";

MessageBody message_body(id body) {
    if ([body isKindOfClass:[NSString class]]) {
        return from_ns(body);
    }
    if ([body isKindOfClass:[NSArray class]]) {
        std::vector<std::optional<std::string>> parts;
        for (id element in (NSArray*)body) {
            if ([element isKindOfClass:[NSString class]]) {
                parts.emplace_back(from_ns(element));
            } else {
                parts.emplace_back(std::nullopt);
            }
        }
        return parts;
    }
    return OtherBody{};
}

std::vector<std::string> dragged_paths(id<NSDraggingInfo> info) {
    std::vector<std::string> paths;
    NSArray* urls =
        [[info draggingPasteboard] readObjectsForClasses:@[ [NSURL class] ]
                                                 options:@{
                                                     NSPasteboardURLReadingFileURLsOnlyKey : @(YES)
                                                 }];
    for (NSURL* url in urls) {
        if (url.isFileURL && url.path != nil) {
            paths.push_back(from_ns(url.path));
        }
    }
    return paths;
}

}  // namespace
}  // namespace tallyhop::platform::macos

using tallyhop::platform::DragEvent;
using tallyhop::platform::DragStep;
namespace macos = tallyhop::platform::macos;

@interface TallyhopWebView ()
- (DragEvent)dragEvent:(DragStep)step info:(id<NSDraggingInfo>)info;
@end

@implementation TallyhopWebView

- (DragEvent)dragEvent:(DragStep)step info:(id<NSDraggingInfo>)info {
    const NSPoint point = [self convertPoint:[info draggingLocation] fromView:nil];
    const double scale = self.window != nil ? self.window.backingScaleFactor : 1.0;
    const auto position = macos::view_point_from_top(point.x, point.y, self.bounds.size.height,
                                                     self.isFlipped, scale);
    return DragEvent{step, macos::dragged_paths(info), position.x, position.y};
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
    if (self.owner != nullptr) {
        self.owner->report_drag([self dragEvent:DragStep::enter info:sender]);
    }
    return NSDragOperationCopy;
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
    if (self.owner != nullptr) {
        self.owner->report_drag([self dragEvent:DragStep::over info:sender]);
    }
    return NSDragOperationCopy;
}

- (void)draggingExited:(id<NSDraggingInfo>)sender {
    if (self.owner != nullptr && sender != nil) {
        self.owner->report_drag([self dragEvent:DragStep::leave info:sender]);
    }
}

- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender {
    return YES;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
    if (self.owner != nullptr) {
        self.owner->report_drag([self dragEvent:DragStep::drop info:sender]);
    }
    return YES;
}

@end

@implementation TallyhopWebViewDelegate {
    macos::MacWebView* _owner;
}

- (instancetype)initWithOwner:(macos::MacWebView*)owner {
    self = [super init];
    if (self != nil) {
        _owner = owner;
    }
    return self;
}

- (void)detach {
    _owner = nullptr;
}

// Every navigation of every frame goes to the core. A request for a new window (no target frame)
// is asked too, so an external link reaches the launcher, and then never opened here.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
    bool allow = true;
    if (_owner != nullptr && _owner->hooks().decide_navigation) {
        allow = _owner->hooks().decide_navigation(
            macos::from_ns(navigationAction.request.URL.absoluteString));
    }
    if (navigationAction.targetFrame == nil) {
        allow = false;
    }
    decisionHandler(allow ? WKNavigationActionPolicyAllow : WKNavigationActionPolicyCancel);
}

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
    if (_owner != nullptr && _owner->hooks().page_committed) {
        _owner->hooks().page_committed();
    }
}

- (void)webView:(WKWebView*)webView
    didReceiveAuthenticationChallenge:(NSURLAuthenticationChallenge*)challenge
                    completionHandler:(void (^)(NSURLSessionAuthChallengeDisposition,
                                                NSURLCredential*))completionHandler {
    NSURLProtectionSpace* space = challenge.protectionSpace;
    if (_owner == nullptr || !_owner->certificate() ||
        ![space.authenticationMethod isEqualToString:NSURLAuthenticationMethodServerTrust]) {
        completionHandler(NSURLSessionAuthChallengePerformDefaultHandling, nil);
        return;
    }
    SecTrustRef trust = space.serverTrust;
    if (_owner->certificate()->trusts(trust, macos::from_ns(space.host))) {
        completionHandler(NSURLSessionAuthChallengeUseCredential,
                          [NSURLCredential credentialForTrust:trust]);
    } else {
        completionHandler(NSURLSessionAuthChallengePerformDefaultHandling, nil);
    }
}

- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures {
    return nil;
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>*))completionHandler {
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    panel.canChooseFiles = YES;
    panel.canChooseDirectories = parameters.allowsDirectories;
    panel.allowsMultipleSelection = parameters.allowsMultipleSelection;
    void (^answer)(NSModalResponse) = ^(NSModalResponse result) {
      completionHandler(result == NSModalResponseOK ? panel.URLs : nil);
    };
    if (webView.window != nil) {
        [panel beginSheetModalForWindow:webView.window completionHandler:answer];
    } else {
        answer([panel runModal]);
    }
}

- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision))decisionHandler
    API_AVAILABLE(macos(12.0)) {
    decisionHandler(WKPermissionDecisionGrant);
}

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message {
    if (_owner == nullptr || !_owner->hooks().ipc_message) {
        return;
    }
    const auto world =
        _owner->uses_isolated_world() ? macos::MessageWorld::isolated : macos::MessageWorld::page;
    WKFrameInfo* frame = message.frameInfo;
    auto text =
        macos::accepted_message_text(world, frame.isMainFrame, macos::message_body(message.body));
    if (text) {
        _owner->hooks().ipc_message(_owner->label(),
                                    macos::from_ns(frame.request.URL.absoluteString), *text);
    }
}

@end

namespace tallyhop::platform::macos {

MacWebView::MacWebView(std::string label, std::string window_label, WebViewHooks hooks,
                       std::optional<PinnedCertificate> certificate, bool developer_extras)
    : m_label(std::move(label)),
      m_window_label(std::move(window_label)),
      m_hooks(std::move(hooks)),
      m_certificate(std::move(certificate)) {
    m_delegate = [[TallyhopWebViewDelegate alloc] initWithOwner:this];

    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    // The persistent store of this bundle: cookies, local storage and cache survive a restart.
    configuration.websiteDataStore = [WKWebsiteDataStore defaultDataStore];
    configuration.preferences.javaScriptCanOpenWindowsAutomatically = NO;
    // The scheme handler may outlive this object (WebKit owns it), so it holds copies, not this.
    IpcRequestHandler forward = [view_label = m_label, ipc_request = m_hooks.ipc_request](
                                    SchemeRequest request, SchemeResponder respond) {
        if (ipc_request) {
            ipc_request(view_label, std::move(request), std::move(respond));
        } else {
            respond(SchemeResponse{500, {{"Content-Type", "text/plain"}}, "no handler"});
        }
    };
    [configuration setURLSchemeHandler:[[TallyhopIpcSchemeHandler alloc] initWithHandler:forward]
                          forURLScheme:ipc_scheme_name];
    install_user_content(configuration.userContentController);

    m_view = [[TallyhopWebView alloc] initWithFrame:NSMakeRect(0, 0, 800, 600)
                                      configuration:configuration];
    m_view.owner = this;
    m_view.customUserAgent = to_ns(m_hooks.user_agent);
    m_view.navigationDelegate = m_delegate;
    m_view.UIDelegate = m_delegate;
    m_view.autoresizingMask = NSViewWidthSizable | NSViewHeightSizable;
    if (@available(macOS 13.3, *)) {
        m_view.inspectable = developer_extras;
    }
}

MacWebView::~MacWebView() {
    [m_delegate detach];
    m_view.owner = nullptr;
    m_view.navigationDelegate = nil;
    m_view.UIDelegate = nil;
    // The content controller holds its message handler strongly; this breaks the cycle.
    WKUserContentController* content = m_view.configuration.userContentController;
    if (@available(macOS 11.0, *)) {
        [content removeAllScriptMessageHandlers];
    } else {
        [content removeScriptMessageHandlerForName:ipc_handler_name];
    }
}

// Threat model of the message handler: a handler in the page world is visible to every frame's
// scripts, cross-origin iframes included. Where content worlds exist (macOS 11+), the handler
// lives in a private world and only the main frame gets the two scripts that connect it to
// window.ipc (as on Linux). On macOS 10.15 the handler is in the page world, and the shell takes
// only messages whose frame info names the main frame (script_message.h).
void MacWebView::install_user_content(WKUserContentController* content) {
    auto add = [content](std::string_view source) {
        [content addUserScript:[[WKUserScript alloc]
                                     initWithSource:to_ns(source)
                                      injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                   forMainFrameOnly:YES]];
    };
    if (@available(macOS 11.0, *)) {
        WKContentWorld* world = [WKContentWorld worldWithName:ipc_world];
        [content addScriptMessageHandler:m_delegate contentWorld:world name:ipc_handler_name];
        [content addUserScript:[[WKUserScript alloc]
                                     initWithSource:to_ns(embedded::ipc_port_isolated_js)
                                      injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                   forMainFrameOnly:YES
                                     inContentWorld:world]];
        add(embedded::ipc_port_page_js);
        m_isolated_world = true;
    } else {
        [content addScriptMessageHandler:m_delegate name:ipc_handler_name];
        add(embedded::ipc_page_world_js);
        m_isolated_world = false;
    }
    for (const std::string& script : m_hooks.document_start_scripts) {
        add(script);
    }
}

void MacWebView::load(const std::string& url) {
    NSURL* address = [NSURL URLWithString:to_ns(url)];
    if (address != nil) {
        [m_view loadRequest:[NSURLRequest requestWithURL:address]];
    }
}

std::string MacWebView::url() const {
    return from_ns(m_view.URL.absoluteString);
}

void MacWebView::evaluate_script(std::string script) {
    [m_view evaluateJavaScript:to_ns(script) completionHandler:nil];
}

void MacWebView::print() {
    if (@available(macOS 11.0, *)) {
        NSPrintOperation* operation =
            [m_view printOperationWithPrintInfo:[NSPrintInfo sharedPrintInfo]];
        if (m_view.window != nil) {
            [operation runOperationModalForWindow:m_view.window
                                         delegate:nil
                                   didRunSelector:nullptr
                                      contextInfo:nullptr];
        } else {
            [operation runOperation];
        }
    }
    // macOS 10.15's WKWebView has no public print operation: printing is not offered there.
}

void MacWebView::set_zoom(double factor) {
    if (@available(macOS 11.0, *)) {
        m_view.pageZoom = factor;
    } else {
        m_view.magnification = factor;
    }
}

void MacWebView::set_focus() {
    [m_view.window makeFirstResponder:m_view];
}

void MacWebView::send_editing_action(SEL action) {
    [NSApp sendAction:action to:m_view from:nil];
}

void MacWebView::copy() {
    send_editing_action(@selector(copy:));
}
void MacWebView::cut() {
    send_editing_action(@selector(cut:));
}
void MacWebView::paste() {
    send_editing_action(@selector(paste:));
}
void MacWebView::select_all() {
    send_editing_action(@selector(selectAll:));
}
void MacWebView::undo() {
    send_editing_action(@selector(undo:));
}
void MacWebView::redo() {
    send_editing_action(@selector(redo:));
}

void MacWebView::report_drag(const DragEvent& event) const {
    if (m_hooks.drag) {
        m_hooks.drag(event);
    }
}

}  // namespace tallyhop::platform::macos
