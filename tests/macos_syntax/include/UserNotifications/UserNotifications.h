// Declarations only, for the macOS syntax check (see ../README.md). UserNotifications framework
// (macOS 10.14+): a local notification with a title and a body, the user's permission for it,
// and how one is presented while the application is active.
#pragma once

#import <Foundation/Foundation.h>

#include "availability.h"

// Models the path of a local notification: a caller asks the current center for permission, fills
// a mutable content object, wraps it with an identifier and an optional trigger in a request, and
// adds that to the center. While the application is active, the center asks its delegate, which
// answers through a block. Permission and adding report through blocks too, so neither outcome is
// known on return. Pointers are nonnull unless marked nullable.
NS_ASSUME_NONNULL_BEGIN

typedef NS_OPTIONS(NSUInteger, UNAuthorizationOptions) {
    UNAuthorizationOptionBadge = (1 << 0),
    UNAuthorizationOptionSound = (1 << 1),
    UNAuthorizationOptionAlert = (1 << 2),
} TALLYHOP_SDK_MACOS(10.14);

typedef NS_OPTIONS(NSUInteger, UNNotificationPresentationOptions) {
    // Single bits, so choices combine with |: List | Banner is 8 | 16 = 24. These two start at
    // macOS 11.0, where Alert becomes deprecated, so a 10.15 target needs an @available branch to
    // choose between them.
    UNNotificationPresentationOptionBadge = (1 << 0),
    UNNotificationPresentationOptionSound = (1 << 1),
    UNNotificationPresentationOptionAlert
        __attribute__((availability(macos, introduced = 10.14, deprecated = 11.0))) = (1 << 2),
    UNNotificationPresentationOptionList TALLYHOP_SDK_MACOS(11.0) = (1 << 3),
    UNNotificationPresentationOptionBanner TALLYHOP_SDK_MACOS(11.0) = (1 << 4),
} TALLYHOP_SDK_MACOS(10.14);

TALLYHOP_SDK_MACOS(10.14)
@interface UNNotificationContent : NSObject <NSCopying, NSMutableCopying, NSSecureCoding>
@property(readonly, copy) NSString* title;
@property(readonly, copy) NSString* body;
@end

TALLYHOP_SDK_MACOS(10.14)
@interface UNMutableNotificationContent : UNNotificationContent
@property(copy) NSString* title;
// Redeclared without readonly, which adds the setter that the immutable parent lacks.
@property(copy) NSString* body;
@end

TALLYHOP_SDK_MACOS(10.14)
@interface UNNotificationTrigger : NSObject <NSCopying, NSSecureCoding>
@end

TALLYHOP_SDK_MACOS(10.14)
@interface UNNotificationRequest : NSObject <NSCopying, NSSecureCoding>
+ (instancetype)requestWithIdentifier:(NSString*)identifier
                              content:(UNNotificationContent*)content
                              trigger:(nullable UNNotificationTrigger*)trigger;
@end

TALLYHOP_SDK_MACOS(10.14)
@interface UNNotification : NSObject <NSCopying, NSSecureCoding>
@end

@class UNUserNotificationCenter;

// The center holds its delegate weakly, so something else must keep it alive. The method is
// optional, so a conforming class may omit it.
TALLYHOP_SDK_MACOS(10.14)
@protocol UNUserNotificationCenterDelegate <NSObject>
@optional
- (void)userNotificationCenter:(UNUserNotificationCenter*)center
       willPresentNotification:(UNNotification*)notification
         withCompletionHandler:
             (void (^)(UNNotificationPresentationOptions options))completionHandler;
@end

TALLYHOP_SDK_MACOS(10.14)
@interface UNUserNotificationCenter : NSObject
@property(nullable, weak) id<UNUserNotificationCenterDelegate> delegate;
+ (UNUserNotificationCenter*)currentNotificationCenter;
- (void)requestAuthorizationWithOptions:(UNAuthorizationOptions)options
                      completionHandler:
                          (void (^)(BOOL granted, NSError* _Nullable error))completionHandler;
- (void)addNotificationRequest:(UNNotificationRequest*)request
         withCompletionHandler:(nullable void (^)(NSError* _Nullable error))completionHandler;
@end

NS_ASSUME_NONNULL_END
