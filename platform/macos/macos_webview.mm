#include "platform/macos/macos_webview.h"

#import <CoreServices/CoreServices.h>

#include <embedded/platform_macos_scripts.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/crash_recovery.h"
#include "platform/download_files.h"
#include "platform/download_gate.h"
#include "platform/download_names.h"
#include "platform/macos/cocoa_text.h"
#include "platform/macos/crash_page.h"
#include "platform/macos/ipc_scheme_handler.h"
#include "platform/macos/javascript_panel.h"
#include "platform/macos/navigation_decisions.h"
#include "platform/macos/screen_geometry.h"
#include "platform/macos/script_message.h"
#include "platform/macos/user_notice.h"
#include "platform/page_script_queue.h"

namespace tallyhop::platform::macos {
namespace {

NSString* const ipc_scheme_name = @(ipc_scheme);
NSString* const ipc_handler_name = @(ipc_message_handler);

// Runs the scripts the queue gives, if the view still exists. The view is destroyed on the main
// thread, where this runs, so that check cannot race with its destruction.
void run_scripts(const std::weak_ptr<MacWebView*>& lifetime,
                 const std::vector<std::string>& scripts) {
    if (auto view = lifetime.lock()) {
        for (const std::string& script : scripts) {
            [(WKWebView*)(*view)->view() evaluateJavaScript:to_ns(script) completionHandler:nil];
        }
    }
}

// Hands each script to the view's queue, which says whether to run it now (main thread), to post
// the one flush of a new batch to the main queue, or to leave it to the flush already posted.
PageScriptEvaluator page_evaluator(std::weak_ptr<MacWebView*> lifetime) {
    auto queue = std::make_shared<PageScriptQueue>();
    return [lifetime = std::move(lifetime), queue](std::string script) {
        if (lifetime.expired()) {
            return;
        }
        switch (queue->add(std::move(script))) {
            case PageScriptQueue::Next::evaluate_now:
                run_scripts(lifetime, queue->take_all());
                break;
            case PageScriptQueue::Next::post_flush: {
                dispatch_async(dispatch_get_main_queue(), ^{
                  run_scripts(lifetime, queue->take_posted());
                });
                break;
            }
            case PageScriptQueue::Next::wait:
                break;
        }
    };
}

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

// The user's own key press or click in `view`: a key press while the view (or a view inside it)
// has the keyboard focus, a click that lands on it.
bool is_gesture_in(NSEvent* event, NSView* view) {
    if (view == nil || event.window == nil || event.window != view.window) {
        return false;
    }
    if (event.type == NSEventTypeKeyDown) {
        NSResponder* responder = view.window.firstResponder;
        return [responder isKindOfClass:[NSView class]] && [(NSView*)responder isDescendantOf:view];
    }
    NSView* superview = view.superview;
    if (superview == nil) {
        return false;
    }
    return [view hitTest:[superview convertPoint:event.locationInWindow fromView:nil]] != nil;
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

// Shows a JavaScript panel as a sheet on the web view's window (window-modal: the rest of the
// application stays usable), or application-modal when the view has no window. `done` gets the
// answer exactly once.
void run_javascript_panel(WKWebView* webView, WKFrameInfo* frame, PanelKind kind, NSString* message,
                          NSString* default_text, void (^done)(const PanelAnswer& answer)) {
    const PanelPlan plan = javascript_panel(kind, from_ns(frame.request.URL.host), from_ns(message),
                                            from_ns(default_text));
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = to_ns(plan.title);
    alert.informativeText = to_ns(plan.message);
    for (const std::string& button : plan.buttons) {
        [alert addButtonWithTitle:to_ns(button)];
    }
    NSTextField* field = nil;
    if (plan.has_text_field) {
        field = [[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 300, 24)];
        field.stringValue = to_ns(plan.default_text);
        alert.accessoryView = field;
    }
    void (^answer)(NSModalResponse) = ^(NSModalResponse response) {
      const auto button = static_cast<int>(response - NSAlertFirstButtonReturn);
      done(panel_answer(kind, button, field != nil ? from_ns(field.stringValue) : std::string()));
    };
    // prompt()'s field takes the keyboard focus, as the page's user expects to type at once.
    if (field != nil) {
        [alert.window setInitialFirstResponder:field];
    }
    if (webView.window != nil) {
        [alert beginSheetModalForWindow:webView.window completionHandler:answer];
    } else {
        answer([alert runModal]);
    }
}

// A download between its destination and its end: where the data goes, and the name it gets.
struct DownloadTarget {
    std::filesystem::path folder;
    std::string name;
    std::filesystem::path partial;
    NSURL* source = nil;  // where the data came from
};

// The quarantine attribute a browser gives what it downloads, so that Gatekeeper checks a
// downloaded application or script the first time it is opened. A file that cannot take it
// (a volume without extended attributes) is kept all the same.
void quarantine(const std::filesystem::path& file, NSURL* source) {
    NSMutableDictionary* properties = [NSMutableDictionary dictionary];
    properties[(__bridge NSString*)kLSQuarantineTypeKey] =
        (__bridge NSString*)kLSQuarantineTypeWebDownload;
    properties[(__bridge NSString*)kLSQuarantineAgentNameKey] =
        [NSProcessInfo processInfo].processName;
    if (source != nil) {
        properties[(__bridge NSString*)kLSQuarantineDataURLKey] = source;
    }
    NSURL* url = [NSURL fileURLWithPath:to_ns(file.string())];
    NSError* error = nil;
    if (![url setResourceValue:properties forKey:NSURLQuarantinePropertiesKey error:&error]) {
        std::fprintf(stderr, "tallyhop: cannot mark %s as downloaded: %s\n", file.c_str(),
                     from_ns(error.localizedDescription).c_str());
    }
}

std::filesystem::path downloads_folder() {
    NSArray<NSString*>* found =
        NSSearchPathForDirectoriesInDomains(NSDownloadsDirectory, NSUserDomainMask, YES);
    if (found.count > 0) {
        return from_ns(found[0]);
    }
    return std::filesystem::path(from_ns(NSHomeDirectory())) / "Downloads";
}

}  // namespace
}  // namespace tallyhop::platform::macos

using tallyhop::platform::DragEvent;
using tallyhop::platform::DragStep;
namespace macos = tallyhop::platform::macos;
namespace platform = tallyhop::platform;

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

// A drag held still is reported when it moves, not a few times a second over again.
- (BOOL)wantsPeriodicDraggingUpdates {
    return NO;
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

@interface TallyhopWebViewDelegate ()
- (void)admitDownload:(WKDownload*)download API_AVAILABLE(macos(11.3));
@end

@implementation TallyhopWebViewDelegate {
    macos::MacWebView* _owner;
    // The downloads in flight, by WKDownload identity (main thread).
    std::unordered_map<const void*, macos::DownloadTarget> _downloads;
    // Which downloads the page may start: a few shortly after the user's own gesture.
    tallyhop::platform::DownloadGate _gate;
    // Whether a dead web content process is answered with a reload or with the shell's page.
    tallyhop::platform::CrashRecovery _crash_recovery;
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

- (void)userGesture {
    _gate.user_gesture(tallyhop::platform::DownloadGate::Clock::now());
}

// The Linux rule (platform/download_gate.h): a page may start downloads only shortly after the
// user's own key press or click in this view, a few per gesture. A refused download is cancelled
// before it writes anything; the first refusal since the last gesture is reported.
- (void)admitDownload:(WKDownload*)download API_AVAILABLE(macos(11.3)) {
    const auto admission = _gate.admit(tallyhop::platform::DownloadGate::Clock::now());
    if (!admission.allowed) {
        [download cancel:nil];
        if (!admission.notice.empty()) {
            std::fprintf(stderr, "tallyhop: download refused: %s\n", admission.notice.c_str());
            macos::show_user_notice("Download refused", admission.notice);
        }
        return;
    }
    download.delegate = self;
}

// Every navigation of every frame, but a download, goes to the core; the order and the new-window
// rule are navigation_decisions.h's.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
    macos::NavigationActionFacts facts;
    facts.opens_new_window = navigationAction.targetFrame == nil;
    if (@available(macOS 11.3, *)) {
        facts.marked_download = navigationAction.shouldPerformDownload;
    }
    const auto policy = macos::navigation_action_policy(facts, [&] {
        return _owner == nullptr || !_owner->hooks().decide_navigation ||
               _owner->hooks().decide_navigation(
                   macos::from_ns(navigationAction.request.URL.absoluteString));
    });
    switch (policy) {
        case macos::ActionPolicy::allow:
            decisionHandler(WKNavigationActionPolicyAllow);
            return;
        case macos::ActionPolicy::download:
            if (@available(macOS 11.3, *)) {
                decisionHandler(WKNavigationActionPolicyDownload);
                return;
            }
            break;
        case macos::ActionPolicy::cancel:
            break;
    }
    decisionHandler(WKNavigationActionPolicyCancel);
}

// An attachment and a response the web view cannot show become downloads from macOS 11.3 on
// (navigation_decisions.h). Before that WKWebView has no download API: they are not saved.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler {
    NSString* disposition = nil;
    if ([navigationResponse.response isKindOfClass:[NSHTTPURLResponse class]]) {
        disposition = [(NSHTTPURLResponse*)navigationResponse.response
            valueForHTTPHeaderField:@"Content-Disposition"];
    }
    macos::NavigationResponseFacts facts;
    facts.can_show_mime_type = navigationResponse.canShowMIMEType;
    const std::string disposition_text = disposition != nil ? macos::from_ns(disposition) : "";
    facts.content_disposition = disposition_text;
    if (@available(macOS 11.3, *)) {
        facts.downloads_available = true;
    }
    switch (macos::navigation_response_policy(facts)) {
        case macos::ResponsePolicy::show:
            decisionHandler(WKNavigationResponsePolicyAllow);
            return;
        case macos::ResponsePolicy::download:
            if (@available(macOS 11.3, *)) {
                decisionHandler(WKNavigationResponsePolicyDownload);
                return;
            }
            break;
        case macos::ResponsePolicy::cancel:
            break;
    }
    decisionHandler(WKNavigationResponsePolicyCancel);
}

// The page's web content process ended (it crashed, or the system ended it for its memory): the
// window would stay blank. As on Linux (platform/crash_recovery.h) the page is loaded again once,
// and a second end soon after shows the shell's own page with a Reload button instead.
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
    if (_owner == nullptr) {
        return;
    }
    const auto next =
        _crash_recovery.process_ended(tallyhop::platform::CrashRecovery::Clock::now());
    const bool reload = next == tallyhop::platform::CrashRecovery::Next::reload;
    std::fprintf(stderr, "tallyhop: the page's web process ended; %s\n",
                 reload ? "reloading the page" : "showing a Reload button");
    _owner->recover_from_crash(reload);
}

- (void)webView:(WKWebView*)webView
     navigationAction:(WKNavigationAction*)navigationAction
    didBecomeDownload:(WKDownload*)download API_AVAILABLE(macos(11.3)) {
    [self admitDownload:download];
}

- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)navigationResponse
     didBecomeDownload:(WKDownload*)download API_AVAILABLE(macos(11.3)) {
    [self admitDownload:download];
}

// The Linux rules: a name of its own in the Downloads folder, the data in a hidden partial file
// until it is complete, nothing ever replaced (platform/download_names.h, download_files.h).
- (void)download:(WKDownload*)download
    decideDestinationUsingResponse:(NSURLResponse*)response
                 suggestedFilename:(NSString*)suggestedFilename
                 completionHandler:(void (^)(NSURL*))completionHandler API_AVAILABLE(macos(11.3)) {
    macos::DownloadTarget target;
    target.folder = macos::downloads_folder();
    target.name = tallyhop::platform::safe_file_name(macos::from_ns(suggestedFilename));
    auto partial = tallyhop::platform::reserve_partial_path(target.folder, target.name);
    if (!partial) {
        std::fprintf(stderr, "tallyhop: cannot save a download: %s\n",
                     partial.error().message.c_str());
        completionHandler(nil);
        return;
    }
    target.partial = *partial;
    target.source = response.URL;
    NSURL* destination = [NSURL fileURLWithPath:macos::to_ns(target.partial.string())];
    _downloads[(__bridge const void*)download] = std::move(target);
    completionHandler(destination);
}

- (void)downloadDidFinish:(WKDownload*)download API_AVAILABLE(macos(11.3)) {
    auto found = _downloads.find((__bridge const void*)download);
    if (found == _downloads.end()) {
        return;
    }
    const macos::DownloadTarget target = std::move(found->second);
    _downloads.erase(found);
    macos::quarantine(target.partial, target.source);
    auto saved = tallyhop::platform::publish_download(target.partial, target.folder, target.name);
    if (!saved) {
        std::fprintf(stderr, "tallyhop: %s; the download stays as %s\n",
                     saved.error().message.c_str(), target.partial.c_str());
        macos::show_user_notice("Download kept under a temporary name", target.partial.string());
        return;
    }
    macos::show_user_notice("Download finished",
                            saved->filename().string() + " is in " + target.folder.string());
}

- (void)download:(WKDownload*)download
    didFailWithError:(NSError*)error
          resumeData:(NSData*)resumeData API_AVAILABLE(macos(11.3)) {
    auto found = _downloads.find((__bridge const void*)download);
    if (found == _downloads.end()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(found->second.partial, ignored);
    const std::string reason = macos::from_ns(error.localizedDescription);
    std::fprintf(stderr, "tallyhop: download of %s failed: %s\n", found->second.name.c_str(),
                 reason.c_str());
    // A download the shell or the user cancelled is not news.
    if (!([error.domain isEqualToString:NSURLErrorDomain] && error.code == NSURLErrorCancelled)) {
        macos::show_user_notice("Download failed", found->second.name + ": " + reason);
    }
    _downloads.erase(found);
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
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler {
    macos::run_javascript_panel(webView, frame, macos::PanelKind::alert, message, nil,
                                ^(const macos::PanelAnswer&) {
                                  completionHandler();
                                });
}

- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL))completionHandler {
    macos::run_javascript_panel(webView, frame, macos::PanelKind::confirm, message, nil,
                                ^(const macos::PanelAnswer& answer) {
                                  completionHandler(answer.confirmed ? YES : NO);
                                });
}

- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString*))completionHandler {
    macos::run_javascript_panel(webView, frame, macos::PanelKind::prompt, prompt, defaultText,
                                ^(const macos::PanelAnswer& answer) {
                                  completionHandler(answer.text ? macos::to_ns(*answer.text) : nil);
                                });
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
    using platform::PermissionKind;
    const PermissionKind camera[] = {PermissionKind::camera};
    const PermissionKind microphone[] = {PermissionKind::microphone};
    const PermissionKind both[] = {PermissionKind::camera, PermissionKind::microphone};
    std::span<const PermissionKind> kinds;
    switch (type) {
        case WKMediaCaptureTypeCamera:
            kinds = camera;
            break;
        case WKMediaCaptureTypeMicrophone:
            kinds = microphone;
            break;
        case WKMediaCaptureTypeCameraAndMicrophone:
            kinds = both;
            break;
    }
    NSURL* page = webView.URL;
    const std::string page_origin =
        page != nil ? platform::origin_text(macos::from_ns(page.scheme), macos::from_ns(page.host),
                                            page.port != nil ? page.port.intValue : 0)
                    : std::string();
    const auto frame_kind =
        frame.isMainFrame ? platform::RequestingFrame::top : platform::RequestingFrame::sub_frame;
    const bool granted = _owner != nullptr && _owner->hooks().decide_permission &&
                         _owner->hooks().decide_permission({kinds, page_origin, frame_kind}) ==
                             platform::PermissionAnswer::grant;
    decisionHandler(granted ? WKPermissionDecisionGrant : WKPermissionDecisionDeny);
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
        _owner->hooks().ipc_message(_owner->page_caller(),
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
      m_lifetime(std::make_shared<MacWebView*>(this)),
      m_caller{m_label, m_window_label, page_evaluator(m_lifetime), m_lifetime},
      m_certificate(std::move(certificate)) {
    m_delegate = [[TallyhopWebViewDelegate alloc] initWithOwner:this];

    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    // The persistent store of this bundle: cookies, local storage and cache survive a restart.
    configuration.websiteDataStore = [WKWebsiteDataStore defaultDataStore];
    configuration.preferences.javaScriptCanOpenWindowsAutomatically = NO;
    // Element fullscreen (a video, a slide show) is off by default; WebKit offers it from 12.3 on.
    // Before that requestFullscreen() fails and the page stays as it is.
    if (@available(macOS 12.3, *)) {
        configuration.preferences.elementFullscreenEnabled = YES;
    }
    // The scheme handler may outlive this object (WebKit owns it), so it holds copies, not this.
    IpcRequestHandler forward = [caller = m_caller, ipc_request = m_hooks.ipc_request](
                                    SchemeRequest request, SchemeResponder respond) {
        if (ipc_request) {
            ipc_request(caller, std::move(request), std::move(respond));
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
    // The user's key presses and clicks in this view, seen before WKWebView's inner views get
    // them and passed on unchanged.
    __weak TallyhopWebView* view = m_view;
    __weak TallyhopWebViewDelegate* delegate = m_delegate;
    m_gesture_monitor = [NSEvent
        addLocalMonitorForEventsMatchingMask:NSEventMaskKeyDown | NSEventMaskLeftMouseDown |
                                             NSEventMaskRightMouseDown | NSEventMaskOtherMouseDown
                                     handler:^NSEvent*(NSEvent* event) {
                                       if (is_gesture_in(event, view)) {
                                           [delegate userGesture];
                                       }
                                       return event;
                                     }];
}

MacWebView::~MacWebView() {
    if (m_gesture_monitor != nil) {
        [NSEvent removeMonitor:m_gesture_monitor];
    }
    m_lifetime.reset();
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
    if (m_start_url.empty()) {
        m_start_url = url;
    }
    NSURL* address = [NSURL URLWithString:to_ns(url)];
    if (address != nil) {
        [m_view loadRequest:[NSURLRequest requestWithURL:address]];
    }
}

// The address the dead process showed, or the window's first one when it had none yet.
void MacWebView::recover_from_crash(bool reload) {
    NSURL* shown = m_view.URL;
    const std::string address = shown != nil ? from_ns(shown.absoluteString) : m_start_url;
    if (reload) {
        load(address);
        return;
    }
    NSURL* parsed = [NSURL URLWithString:to_ns(address)];
    const std::string host = parsed != nil && parsed.host != nil ? from_ns(parsed.host) : "";
    [m_view loadHTMLString:to_ns(crash_page_html(host, address)) baseURL:nil];
}

std::string MacWebView::url() const {
    return from_ns(m_view.URL.absoluteString);
}

void MacWebView::evaluate_script(std::string script) {
    m_caller.evaluate(std::move(script));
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
