#include "platform/macos/user_notice.h"

#include "platform/macos/cocoa_text.h"
#include "platform/notification_throttle.h"

namespace tallyhop::platform::macos {

bool user_notices_available() {
    return [NSBundle mainBundle].bundleIdentifier != nil;
}

void show_user_notice(const std::string& title, const std::string& body) {
    if (!user_notices_available()) {
        return;
    }
    UNMutableNotificationContent* content = [[UNMutableNotificationContent alloc] init];
    content.title = to_ns(clip_notification_text(title, max_notification_title_bytes));
    content.body = to_ns(clip_notification_text(body, max_notification_body_bytes));
    UNNotificationRequest* request =
        [UNNotificationRequest requestWithIdentifier:[NSUUID UUID].UUIDString
                                             content:content
                                             trigger:nil];
    UNUserNotificationCenter* center = [UNUserNotificationCenter currentNotificationCenter];
    // The system asks the user once; later requests get the stored answer without asking.
    [center requestAuthorizationWithOptions:UNAuthorizationOptionAlert
                          completionHandler:^(BOOL granted, NSError*) {
                            if (granted) {
                                [center addNotificationRequest:request withCompletionHandler:nil];
                            }
                          }];
}

UNNotificationPresentationOptions active_notice_presentation() {
    if (@available(macOS 11.0, *)) {
        return UNNotificationPresentationOptionBanner | UNNotificationPresentationOptionList;
    }
    // macOS 10.15 knows only this option, which 11.0 deprecates in favour of the two above.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    return UNNotificationPresentationOptionAlert;
#pragma clang diagnostic pop
}

}  // namespace tallyhop::platform::macos
