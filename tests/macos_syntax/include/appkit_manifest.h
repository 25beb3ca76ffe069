// The AppKit and Foundation members the macOS backend uses, each declared as Apple's documentation
// gives it: nullability (nonnull unless marked nullable) and availability (the macOS that
// introduced it). Included after GNUstep's headers by appkit_compat.h; macos_syntax.py takes
// GNUstep's own declarations of these members out of copies of its headers, so these are the
// ones clang checks the backend's calls against: nil for a nonnull parameter fails the check, as
// a newer member used without @available does under the macOS 10.15 target. A member the
// backend starts to use belongs here (names newer than GNUstep's are in appkit_compat.h).
// Declarations only, for the check; a Mac build reads the SDK's headers.
#pragma once

#include "availability.h"

// The SDK's names of types GNUstep spells as plain integers.
typedef NSInteger NSWindowLevel;                // macOS 10.0
// Plain integers carry no nullability, so both typedefs can stand outside the nonnull region. They
// have to come before the interfaces: NSWindow's level uses the first and NSView's
// autoresizingMask this one.
typedef NSUInteger NSAutoresizingMaskOptions;  // macOS 10.0

// From here to the matching END a plain object pointer counts as nonnull, so a new member whose
// value can be nil needs its own nullable. A pointer to a pointer is not covered, which is why the
// bitmap planes below spell out _Nullable at both levels. The members sit in categories, which add
// to the classes GNUstep's headers declare without declaring those classes again.
NS_ASSUME_NONNULL_BEGIN

// ---- AppKit ------------------------------------------------------------------------------------

@interface NSApplication (TallyhopManifest)
+ (NSApplication*)sharedApplication TALLYHOP_SDK_MACOS(10.0);
// Weak, so the application does not keep its delegate alive: the code that sets it must hold a
// strong reference for as long as callbacks are wanted.
@property(nullable, weak) id<NSApplicationDelegate> delegate TALLYHOP_SDK_MACOS(10.0);
@property(nullable, strong) NSMenu* mainMenu TALLYHOP_SDK_MACOS(10.0);
// AppKit fills the menu set here with the services on offer, so it is handed over as an empty
// submenu that also hangs in the menu bar.
@property(nullable, strong) NSMenu* servicesMenu TALLYHOP_SDK_MACOS(10.0);
// AppKit adds and removes the entries for open windows in this menu by itself, so its item count
// can differ from what was built.
@property(nullable, strong) NSMenu* windowsMenu TALLYHOP_SDK_MACOS(10.0);
// Nil when no event is being handled, for example in code that runs before the event loop has
// fetched one.
@property(nullable, readonly, strong) NSEvent* currentEvent TALLYHOP_SDK_MACOS(10.0);
- (void)run TALLYHOP_SDK_MACOS(10.0);
- (void)stop:(nullable id)sender TALLYHOP_SDK_MACOS(10.0);
- (void)postEvent:(NSEvent*)event atStart:(BOOL)flag TALLYHOP_SDK_MACOS(10.0);
// Deprecated from macOS 14 for -activate (appkit_compat.h).
- (void)activateIgnoringOtherApps:(BOOL)flag TALLYHOP_SDK_MACOS(10.0);
- (void)hide:(nullable id)sender TALLYHOP_SDK_MACOS(10.0);
- (void)unhide:(nullable id)sender TALLYHOP_SDK_MACOS(10.0);
- (BOOL)sendAction:(SEL)action to:(nullable id)target from:(nullable id)sender
    TALLYHOP_SDK_MACOS(10.0);
- (void)orderFrontStandardAboutPanelWithOptions:(NSDictionary<NSString*, id>*)optionsDictionary
    TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSEvent (TallyhopManifest)
+ (nullable NSEvent*)otherEventWithType:(NSEventType)type
                               location:(NSPoint)location
                          modifierFlags:(NSEventModifierFlags)flags
                              timestamp:(NSTimeInterval)time
                           windowNumber:(NSInteger)wNum
                                context:(nullable NSGraphicsContext*)unusedPassNil
                                subtype:(short)subtype
                                  data1:(NSInteger)d1
                                  data2:(NSInteger)d2 TALLYHOP_SDK_MACOS(10.0);
// In screen coordinates with y growing upwards, unlike locationInWindow. As a class property it
// reads both as NSEvent.mouseLocation and as [NSEvent mouseLocation].
@property(class, readonly) NSPoint mouseLocation TALLYHOP_SDK_MACOS(10.0);
@property(readonly) NSEventType type TALLYHOP_SDK_MACOS(10.0);
// Nil for an event tied to no window, such as one made by the factory method above with window
// number 0.
@property(nullable, readonly, weak) NSWindow* window TALLYHOP_SDK_MACOS(10.0);
// Measured from the window's bottom left corner. To get a point in a view, pass it to that view's
// convertPoint:fromView: with nil as the view, which stands for window coordinates.
@property(readonly) NSPoint locationInWindow TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSWindow (TallyhopManifest)
- (instancetype)initWithContentRect:(NSRect)contentRect
                          styleMask:(NSWindowStyleMask)style
                            backing:(NSBackingStoreType)backingStoreType
                              defer:(BOOL)flag TALLYHOP_SDK_MACOS(10.0);
// Nonnull, so a window without a title takes an empty string and not nil. The copy keeps a mutable
// string changed later from altering the title.
@property(copy) NSString* title TALLYHOP_SDK_MACOS(10.0);
// Weak like the application's delegate: the window does not own it, so its owner must outlive the
// callbacks it expects.
@property(nullable, weak) id<NSWindowDelegate> delegate TALLYHOP_SDK_MACOS(10.0);
// With __kindof the value can be assigned to a pointer of an NSView subclass without a cast, which
// a plain NSView* would not allow without a warning.
@property(nullable, strong) __kindof NSView* contentView TALLYHOP_SDK_MACOS(10.0);
// YES by default for a window made in code, so close also releases it. An owner that holds its own
// strong reference must set NO, or the window is released once too often.
@property(getter=isReleasedWhenClosed) BOOL releasedWhenClosed TALLYHOP_SDK_MACOS(10.0);
// Limits the content area without the title bar, in points, so a size meant for the content needs
// no frame conversion first.
@property NSSize contentMinSize TALLYHOP_SDK_MACOS(10.3);
@property NSSize contentMaxSize TALLYHOP_SDK_MACOS(10.3);
@property NSWindowCollectionBehavior collectionBehavior TALLYHOP_SDK_MACOS(10.5);
@property NSWindowLevel level TALLYHOP_SDK_MACOS(10.0);
// Assigning replaces the whole mask. To change one flag, read the mask, alter that bit and write
// it back, or the other flags are lost.
@property NSWindowStyleMask styleMask TALLYHOP_SDK_MACOS(10.0);
// Includes the title bar and is in screen coordinates with the origin at the bottom left.
// contentRectForFrameRect: takes the decorations off; moving goes through setFrameTopLeftPoint:,
// as the property is readonly.
@property(readonly) NSRect frame TALLYHOP_SDK_MACOS(10.0);
// Pixels per point: at 2.0 a content width of 800 points covers 1600 pixels. It can change when
// the window moves to another screen, so read it when needed instead of storing it.
@property(readonly) CGFloat backingScaleFactor TALLYHOP_SDK_MACOS(10.7);
// The getter attribute makes both window.miniaturized and [window isMiniaturized] compile. The
// state is readonly and is changed through miniaturize:.
@property(getter=isMiniaturized, readonly) BOOL miniaturized TALLYHOP_SDK_MACOS(10.0);
// Readonly too. zoom: toggles between the two states, so test this first when a particular one is
// wanted.
@property(getter=isZoomed, readonly) BOOL zoomed TALLYHOP_SDK_MACOS(10.0);
@property(getter=isKeyWindow, readonly) BOOL keyWindow TALLYHOP_SDK_MACOS(10.0);
// YES also for a window wholly covered by others; it says that the window is ordered in, not that
// the user can see it.
@property(getter=isVisible, readonly) BOOL visible TALLYHOP_SDK_MACOS(10.0);
// Nil while the window is off screen, so code that reads a scale or a frame through it needs a
// fallback.
@property(nullable, readonly, strong) NSScreen* screen TALLYHOP_SDK_MACOS(10.0);
@property(nullable, readonly, weak) NSResponder* firstResponder TALLYHOP_SDK_MACOS(10.0);
// Takes effect when the window first comes on screen, so set it before makeKeyAndOrderFront:.
// Later focus changes go through makeFirstResponder:.
@property(nullable, weak) NSView* initialFirstResponder TALLYHOP_SDK_MACOS(10.0);
- (NSRect)contentRectForFrameRect:(NSRect)frameRect TALLYHOP_SDK_MACOS(10.0);
- (void)center TALLYHOP_SDK_MACOS(10.0);
- (void)setFrameTopLeftPoint:(NSPoint)point TALLYHOP_SDK_MACOS(10.0);
- (void)makeKeyAndOrderFront:(nullable id)sender TALLYHOP_SDK_MACOS(10.0);
- (BOOL)makeFirstResponder:(nullable NSResponder*)responder TALLYHOP_SDK_MACOS(10.0);
- (void)zoom:(nullable id)sender TALLYHOP_SDK_MACOS(10.0);
- (void)miniaturize:(nullable id)sender TALLYHOP_SDK_MACOS(10.0);
- (void)close TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSView (TallyhopManifest)
- (instancetype)initWithFrame:(NSRect)frameRect TALLYHOP_SDK_MACOS(10.0);
@property NSRect frame TALLYHOP_SDK_MACOS(10.0);
// The view's own coordinate system, while frame is in the superview's. A view at (10, 20) sized
// 300 by 200 normally has bounds starting at (0, 0) with the same size.
@property NSRect bounds TALLYHOP_SDK_MACOS(10.0);
// Assign, not strong: the parent owns its subviews, and a strong reference back would form a
// cycle. Nil for a view that has no parent.
@property(nullable, readonly, assign) NSView* superview TALLYHOP_SDK_MACOS(10.0);
// Nil until the view is part of a window's view tree, and nil again once it is taken out.
@property(nullable, readonly, assign) NSWindow* window TALLYHOP_SDK_MACOS(10.0);
// Readonly because a subclass chooses it by overriding isFlipped. YES puts y = 0 at the top; with
// NO, a point 30 from the top of a view 200 high has y = 170.
@property(getter=isFlipped, readonly) BOOL flipped TALLYHOP_SDK_MACOS(10.0);
// Works only while the parent's autoresizesSubviews is YES. With flexible width and fixed margins,
// a child filling a parent 800 wide grows to 1000 when the parent does.
@property NSAutoresizingMaskOptions autoresizingMask TALLYHOP_SDK_MACOS(10.0);
@property BOOL autoresizesSubviews TALLYHOP_SDK_MACOS(10.0);
- (void)addSubview:(NSView*)view TALLYHOP_SDK_MACOS(10.0);
- (nullable NSView*)hitTest:(NSPoint)point TALLYHOP_SDK_MACOS(10.0);
- (NSPoint)convertPoint:(NSPoint)point fromView:(nullable NSView*)view TALLYHOP_SDK_MACOS(10.0);
- (NSRect)convertRect:(NSRect)rect fromView:(nullable NSView*)view TALLYHOP_SDK_MACOS(10.0);
- (BOOL)isDescendantOf:(NSView*)view TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSControl (TallyhopManifest)
@property(copy) NSString* stringValue TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSAlert (TallyhopManifest)
@property(copy) NSString* messageText TALLYHOP_SDK_MACOS(10.3);
@property(copy) NSString* informativeText TALLYHOP_SDK_MACOS(10.3);
@property(readonly, strong) NSWindow* window TALLYHOP_SDK_MACOS(10.3);
- (NSButton*)addButtonWithTitle:(NSString*)title TALLYHOP_SDK_MACOS(10.3);
- (NSModalResponse)runModal TALLYHOP_SDK_MACOS(10.3);
@end

@interface NSSavePanel (TallyhopManifest)
- (NSModalResponse)runModal TALLYHOP_SDK_MACOS(10.0);
- (void)beginSheetModalForWindow:(NSWindow*)window
               completionHandler:(void (^)(NSModalResponse result))handler
    TALLYHOP_SDK_MACOS(10.6);
@end

@interface NSOpenPanel (TallyhopManifest)
+ (NSOpenPanel*)openPanel TALLYHOP_SDK_MACOS(10.0);
@property BOOL canChooseFiles TALLYHOP_SDK_MACOS(10.0);
@property BOOL canChooseDirectories TALLYHOP_SDK_MACOS(10.0);
@property BOOL allowsMultipleSelection TALLYHOP_SDK_MACOS(10.0);
// An array even when one item was picked, so callers loop over it or check its count. Read it
// after the panel has closed with the OK response.
@property(readonly) NSArray<NSURL*>* URLs TALLYHOP_SDK_MACOS(10.6);
@end

@interface NSMenu (TallyhopManifest)
- (instancetype)initWithTitle:(NSString*)title TALLYHOP_SDK_MACOS(10.0);
- (void)addItem:(NSMenuItem*)newItem TALLYHOP_SDK_MACOS(10.0);
// While YES, AppKit works out each item's state from whether something responds to its action,
// overriding an enabled value set by hand. Set NO for menus whose items are enabled explicitly.
@property BOOL autoenablesItems TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSMenuItem (TallyhopManifest)
- (instancetype)initWithTitle:(NSString*)string
                       action:(nullable SEL)selector
                keyEquivalent:(NSString*)charCode TALLYHOP_SDK_MACOS(10.0);
// Nonnull: an item without a shortcut has an empty string. An uppercase letter implies Shift, so
// letters are given in lowercase and Shift goes into the mask below.
@property(copy) NSString* keyEquivalent TALLYHOP_SDK_MACOS(10.0);
@property NSEventModifierFlags keyEquivalentModifierMask TALLYHOP_SDK_MACOS(10.0);
@property(getter=isEnabled) BOOL enabled TALLYHOP_SDK_MACOS(10.0);
// Nil sends the action along the responder chain, starting at the first responder, which is how
// editing commands reach the focused view. Being weak, a target set here must be kept alive
// elsewhere.
@property(nullable, weak) id target TALLYHOP_SDK_MACOS(10.0);
@property(nullable) SEL action TALLYHOP_SDK_MACOS(10.0);
// Strong, in contrast to target: the item keeps the object alive, so it can carry the data its
// action needs.
@property(nullable, strong) id representedObject TALLYHOP_SDK_MACOS(10.0);
@property(nullable, strong) NSMenu* submenu TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSScreen (TallyhopManifest)
@property(class, readonly, copy) NSArray<NSScreen*>* screens TALLYHOP_SDK_MACOS(10.0);
// The screen with the keyboard focus, which need not be the primary one. The primary screen is the
// first in screens, and its frame starts at (0, 0).
@property(class, readonly, nullable, strong) NSScreen* mainScreen TALLYHOP_SDK_MACOS(10.0);
@property(readonly) NSRect frame TALLYHOP_SDK_MACOS(10.0);
@property(readonly) CGFloat backingScaleFactor TALLYHOP_SDK_MACOS(10.7);
@end

@interface NSWorkspace (TallyhopManifest)
@property(class, readonly, strong) NSWorkspace* sharedWorkspace TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSRunningApplication (TallyhopManifest)
@property(class, readonly, strong) NSRunningApplication* currentApplication
    TALLYHOP_SDK_MACOS(10.6);
@property(nullable, readonly, copy) NSString* localizedName TALLYHOP_SDK_MACOS(10.6);
@end

@interface NSAppearance (TallyhopManifest)
- (nullable NSAppearanceName)bestMatchFromAppearancesWithNames:
    (NSArray<NSAppearanceName>*)appearances TALLYHOP_SDK_MACOS(10.14);
@end

@interface NSImage (TallyhopManifest)
- (instancetype)initWithSize:(NSSize)size TALLYHOP_SDK_MACOS(10.0);
- (void)addRepresentation:(NSImageRep*)imageRep TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSBitmapImageRep (TallyhopManifest)
- (nullable instancetype)initWithBitmapDataPlanes:(unsigned char* _Nullable* _Nullable)planes
                                       pixelsWide:(NSInteger)width
                                       pixelsHigh:(NSInteger)height
                                    bitsPerSample:(NSInteger)bps
                                  samplesPerPixel:(NSInteger)spp
                                         hasAlpha:(BOOL)alpha
                                         isPlanar:(BOOL)isPlanar
                                   colorSpaceName:(NSString*)colorSpaceName
                                     bitmapFormat:(NSBitmapFormat)bitmapFormat
                                      bytesPerRow:(NSInteger)rBytes
                                     bitsPerPixel:(NSInteger)pBits TALLYHOP_SDK_MACOS(10.4);
// When the initializer got NULL for planes, the representation allocates the pixels and owns them,
// so the pointer must not outlive it. Step from row to row by the bytes per row, not by the pixel
// width: rows can be padded.
@property(nullable, readonly) unsigned char* bitmapData TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSPrintInfo (TallyhopManifest)
@property(class, strong) NSPrintInfo* sharedPrintInfo TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSPrintOperation (TallyhopManifest)
- (void)runOperationModalForWindow:(NSWindow*)docWindow
                          delegate:(nullable id)delegate
                    didRunSelector:(nullable SEL)didRunSelector
                       contextInfo:(nullable void*)contextInfo TALLYHOP_SDK_MACOS(10.0);
- (BOOL)runOperation TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSDistributedNotificationCenter (TallyhopManifest)
+ (NSDistributedNotificationCenter*)defaultCenter TALLYHOP_SDK_MACOS(10.0);
- (void)addObserver:(id)observer
           selector:(SEL)selector
               name:(nullable NSString*)name
             object:(nullable NSString*)object TALLYHOP_SDK_MACOS(10.0);
@end

// ---- Foundation --------------------------------------------------------------------------------

@interface NSNotificationCenter (TallyhopManifest)
- (void)removeObserver:(id)observer TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSString (TallyhopManifest)
@property(nullable, readonly) const char* UTF8String TALLYHOP_SDK_MACOS(10.0);
- (nullable instancetype)initWithBytes:(const void*)bytes
                                length:(NSUInteger)len
                              encoding:(NSStringEncoding)encoding TALLYHOP_SDK_MACOS(10.0);
- (BOOL)isEqualToString:(NSString*)aString TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSURL (TallyhopManifest)
+ (nullable instancetype)URLWithString:(NSString*)URLString TALLYHOP_SDK_MACOS(10.0);
+ (NSURL*)fileURLWithPath:(NSString*)path TALLYHOP_SDK_MACOS(10.0);
@property(nullable, readonly, copy) NSString* absoluteString TALLYHOP_SDK_MACOS(10.0);
@property(nullable, readonly, copy) NSString* scheme TALLYHOP_SDK_MACOS(10.0);
@property(nullable, readonly, copy) NSString* host TALLYHOP_SDK_MACOS(10.0);
@property(nullable, readonly, copy) NSNumber* port TALLYHOP_SDK_MACOS(10.0);
@property(nullable, readonly, copy) NSString* path TALLYHOP_SDK_MACOS(10.0);
// Goes by the scheme alone and does not look for the file on disk.
@property(readonly, getter=isFileURL) BOOL fileURL TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSNumber (TallyhopManifest)
@property(readonly) int intValue TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSURLRequest (TallyhopManifest)
+ (instancetype)requestWithURL:(NSURL*)URL TALLYHOP_SDK_MACOS(10.2);
@property(nullable, readonly, copy) NSURL* URL TALLYHOP_SDK_MACOS(10.2);
@property(nullable, readonly, copy) NSString* HTTPMethod TALLYHOP_SDK_MACOS(10.2);
@property(nullable, readonly, copy) NSDictionary<NSString*, NSString*>* allHTTPHeaderFields
    TALLYHOP_SDK_MACOS(10.2);
// Nil when the request carries its body as a stream, so nil here does not prove that there is no
// body; look at HTTPBodyStream as well.
@property(nullable, readonly, copy) NSData* HTTPBody TALLYHOP_SDK_MACOS(10.2);
// Open the stream before reading it and close it afterwards. read:maxLength: may return fewer
// bytes than asked, so loop until it gives 0 at the end or a negative number on failure.
@property(nullable, readonly, retain) NSInputStream* HTTPBodyStream TALLYHOP_SDK_MACOS(10.4);
@end

@interface NSURLResponse (TallyhopManifest)
@property(nullable, readonly, copy) NSURL* URL TALLYHOP_SDK_MACOS(10.2);
@end

@interface NSHTTPURLResponse (TallyhopManifest)
- (nullable instancetype)initWithURL:(NSURL*)url
                          statusCode:(NSInteger)statusCode
                         HTTPVersion:(nullable NSString*)HTTPVersion
                        headerFields:(nullable NSDictionary<NSString*, NSString*>*)headerFields
    TALLYHOP_SDK_MACOS(10.7);
@end

@interface NSURLProtectionSpace (TallyhopManifest)
@property(readonly, copy) NSString* authenticationMethod TALLYHOP_SDK_MACOS(10.2);
@property(readonly, copy) NSString* host TALLYHOP_SDK_MACOS(10.2);
@end

@interface NSURLAuthenticationChallenge (TallyhopManifest)
@property(readonly, copy) NSURLProtectionSpace* protectionSpace TALLYHOP_SDK_MACOS(10.2);
@end

@interface NSData (TallyhopManifest)
+ (instancetype)dataWithBytes:(nullable const void*)bytes
                       length:(NSUInteger)length TALLYHOP_SDK_MACOS(10.0);
@property(readonly) const void* bytes TALLYHOP_SDK_MACOS(10.0);
// Needed with every use of bytes, which has no terminating NUL and belongs to the data object.
@property(readonly) NSUInteger length TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSStream (TallyhopManifest)
- (void)open TALLYHOP_SDK_MACOS(10.3);
- (void)close TALLYHOP_SDK_MACOS(10.3);
@end

@interface NSInputStream (TallyhopManifest)
- (NSInteger)read:(uint8_t*)buffer maxLength:(NSUInteger)len TALLYHOP_SDK_MACOS(10.3);
@end

@interface NSError (TallyhopManifest)
@property(readonly, copy) NSString* domain TALLYHOP_SDK_MACOS(10.3);
// Codes are unique only within a domain, so compare both.
@property(readonly) NSInteger code TALLYHOP_SDK_MACOS(10.3);
@property(readonly, copy) NSString* localizedDescription TALLYHOP_SDK_MACOS(10.3);
@end

@interface NSBundle (TallyhopManifest)
@property(class, readonly, strong) NSBundle* mainBundle TALLYHOP_SDK_MACOS(10.0);
// Nil when the executable runs outside an app bundle, as a bare command-line binary does.
@property(nullable, readonly, copy) NSString* bundleIdentifier TALLYHOP_SDK_MACOS(10.0);
- (nullable id)objectForInfoDictionaryKey:(NSString*)key TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSProcessInfo (TallyhopManifest)
@property(class, readonly, strong) NSProcessInfo* processInfo TALLYHOP_SDK_MACOS(10.0);
@property(copy) NSString* processName TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSThread (TallyhopManifest)
@property(class, readonly) BOOL isMainThread TALLYHOP_SDK_MACOS(10.5);
@end

@interface NSUUID (TallyhopManifest)
+ (instancetype)UUID TALLYHOP_SDK_MACOS(10.8);
@property(readonly, copy) NSString* UUIDString TALLYHOP_SDK_MACOS(10.8);
@end

@interface NSAttributedString (TallyhopManifest)
- (instancetype)initWithString:(NSString*)str TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSArray<ObjectType> (TallyhopManifest)
+ (instancetype)array TALLYHOP_SDK_MACOS(10.0);
// Valid indexes run from 0 to count - 1; a subscript beyond that raises an exception, so check an
// empty array first.
@property(readonly) NSUInteger count TALLYHOP_SDK_MACOS(10.0);
- (ObjectType)objectAtIndexedSubscript:(NSUInteger)idx TALLYHOP_SDK_MACOS(10.8);
@end

@interface NSMutableArray<ObjectType> (TallyhopManifest)
- (void)addObject:(ObjectType)anObject TALLYHOP_SDK_MACOS(10.0);
@end

@interface NSDictionary<KeyType, ObjectType> (TallyhopManifest)
+ (instancetype)dictionary TALLYHOP_SDK_MACOS(10.0);
- (void)enumerateKeysAndObjectsUsingBlock:(void (^)(KeyType key, ObjectType obj, BOOL* stop))block
    TALLYHOP_SDK_MACOS(10.6);
@end

@interface NSMutableDictionary<KeyType, ObjectType> (TallyhopManifest)
- (void)setObject:(nullable ObjectType)obj
    forKeyedSubscript:(KeyType<NSCopying>)key TALLYHOP_SDK_MACOS(10.8);
@end

NS_ASSUME_NONNULL_END
