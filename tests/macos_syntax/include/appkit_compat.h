// Included before every file the macOS syntax check reads (see README.md): the AppKit and
// Foundation names the backend uses that GNUstep's headers lack or that are newer than them, each
// with the availability Apple's documentation gives. Declarations only.
#pragma once

#import <AppKit/AppKit.h>
#import <Security/Security.h>

#include "availability.h"

// GNUstep spells it as nothing; the SDK makes the method unavailable.
#undef NS_UNAVAILABLE
#define NS_UNAVAILABLE __attribute__((unavailable))

NS_ASSUME_NONNULL_BEGIN

// The SDK's NSRect is CoreGraphics' CGRect (NSGeometry.h typedefs one to the other); WebKit's
// headers spell the CoreGraphics name.
typedef NSRect CGRect;

// Enumerator names of macOS 10.12 for values GNUstep has under their older names.
static const NSBitmapFormat NSBitmapFormatAlphaNonpremultiplied =
    NSAlphaNonpremultipliedBitmapFormat;
static const NSEventType NSEventTypeApplicationDefined = NSApplicationDefined;
static const NSEventType NSEventTypeKeyDown = NSKeyDown;
static const NSEventMask NSEventMaskKeyDown = NSKeyDownMask;
static const NSEventMask NSEventMaskLeftMouseDown = NSLeftMouseDownMask;
static const NSEventMask NSEventMaskRightMouseDown = NSRightMouseDownMask;
static const NSEventMask NSEventMaskOtherMouseDown = NSOtherMouseDownMask;

typedef NSString* NSAboutPanelOptionKey;  // macOS 10.13
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName
    TALLYHOP_SDK_MACOS(10.13);
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion
    TALLYHOP_SDK_MACOS(10.13);
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionVersion TALLYHOP_SDK_MACOS(10.13);
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionCredits TALLYHOP_SDK_MACOS(10.13);
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionApplicationIcon
    TALLYHOP_SDK_MACOS(10.13);

APPKIT_EXPORT NSString* const NSPasteboardURLReadingFileURLsOnlyKey;  // macOS 10.6

#if !GS_HAVE_NSURLSESSION
// GNUstep leaves NSURLSession out when built without it.
typedef NS_ENUM(NSInteger, NSURLSessionAuthChallengeDisposition) {
    NSURLSessionAuthChallengeUseCredential = 0,
    NSURLSessionAuthChallengePerformDefaultHandling = 1,
    NSURLSessionAuthChallengeCancelAuthenticationChallenge = 2,
    NSURLSessionAuthChallengeRejectProtectionSpace = 3,
} TALLYHOP_SDK_MACOS(10.9);
#endif

@interface NSEvent (TallyhopSdkMonitors)
+ (nullable id)addLocalMonitorForEventsMatchingMask:(NSEventMask)mask
                                            handler:(NSEvent* _Nullable (^)(NSEvent* event))block
    TALLYHOP_SDK_MACOS(10.6);
+ (void)removeMonitor:(id)eventMonitor TALLYHOP_SDK_MACOS(10.6);
@end

@interface NSApplication (TallyhopSdk)
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;  // macOS 10.6
- (void)activate TALLYHOP_SDK_MACOS(14.0);
@end

@interface NSApplication (TallyhopSdkMenus)
@property(nullable, strong) NSMenu* helpMenu;  // macOS 10.6
@end

@interface NSAlert (TallyhopSdk)
@property(nullable, strong) NSView* accessoryView;  // macOS 10.5
- (void)beginSheetModalForWindow:(NSWindow*)sheetWindow
               completionHandler:(void (^_Nullable)(NSModalResponse returnCode))handler
    TALLYHOP_SDK_MACOS(10.9);
@end

@interface NSMenuItem (TallyhopSdk)
+ (NSMenuItem*)separatorItem;  // the SDK's return type
@end

@interface NSPasteboard (TallyhopSdk)
- (nullable NSArray*)readObjectsForClasses:(NSArray<Class>*)classArray
                                   options:(nullable NSDictionary<NSString*, id>*)options;
@end

@interface NSWorkspace (TallyhopSdk)
- (void)activateFileViewerSelectingURLs:(NSArray<NSURL*>*)fileURLs;  // macOS 10.6
@end

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) {
    NSWindowTitleVisible = 0,
    NSWindowTitleHidden = 1,
} TALLYHOP_SDK_MACOS(10.10);

@interface NSWindow (TallyhopSdk)
- (void)toggleFullScreen:(nullable id)sender;  // macOS 10.7
@property BOOL titlebarAppearsTransparent TALLYHOP_SDK_MACOS(10.10);
@property NSWindowTitleVisibility titleVisibility TALLYHOP_SDK_MACOS(10.10);
- (void)performWindowDragWithEvent:(NSEvent*)event TALLYHOP_SDK_MACOS(10.11);
@property(readonly, strong) NSAppearance* effectiveAppearance TALLYHOP_SDK_MACOS(10.14);
@property(readonly) NSRect contentLayoutRect TALLYHOP_SDK_MACOS(10.10);
@end

@interface NSHTTPURLResponse (TallyhopSdk)
- (nullable NSString*)valueForHTTPHeaderField:(NSString*)field TALLYHOP_SDK_MACOS(10.15);
@end

@interface NSURL (TallyhopSdk)
- (BOOL)setResourceValue:(nullable id)value
                  forKey:(NSString*)key
                   error:(NSError* _Nullable* _Nullable)error;  // macOS 10.6
@end

@interface NSScreen (TallyhopSdk)
@property(readonly, copy) NSString* localizedName TALLYHOP_SDK_MACOS(10.15);
@end

@interface NSURLProtectionSpace (TallyhopSdk)
@property(nullable, readonly) SecTrustRef serverTrust;  // macOS 10.6
@end

@interface NSURLCredential (TallyhopSdk)
+ (NSURLCredential*)credentialForTrust:(SecTrustRef)trust;  // macOS 10.6
@end

// Delegate methods newer than GNUstep's protocols. A protocol cannot be reopened, so these are
// stated as protocols of their own: the delegate check (macos_syntax.py) reads the methods of
// `P_SdkAdditions` as methods of `P`.
@protocol NSApplicationDelegate_SdkAdditions
@optional
- (void)application:(NSApplication*)application
           openURLs:(NSArray<NSURL*>*)urls TALLYHOP_SDK_MACOS(10.13);
@end
@protocol NSWindowDelegate_SdkAdditions
@optional
- (void)windowDidChangeBackingProperties:(NSNotification*)notification;  // macOS 10.7
- (void)windowDidEnterFullScreen:(NSNotification*)notification;          // macOS 10.7
- (void)windowDidExitFullScreen:(NSNotification*)notification;           // macOS 10.7
@end

NS_ASSUME_NONNULL_END

// The members the backend uses that GNUstep declares, as Apple's documentation declares them.
#include "appkit_manifest.h"
