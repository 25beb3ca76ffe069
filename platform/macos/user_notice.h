// Tells the user something in Notification Center, as the Linux shell does with a desktop
// notification: where a download went, that it failed, that a page's downloads were refused.
// The first notice asks the user's permission (the UserNotifications framework, macOS 10.14+);
// without it, notices are not shown (the callers also write them to standard error).
#pragma once

#import <UserNotifications/UserNotifications.h>

#include <string>

namespace tallyhop::platform::macos {

// Whether notices can be shown: the notification center serves bundled applications only (it
// throws for a process without a bundle identifier).
bool user_notices_available();

// Shows one notice, its title and body clipped as on Linux; callable from any thread. Nothing
// happens where notices are not available.
void show_user_notice(const std::string& title, const std::string& body);

// How a notice is presented while the application is active (the notification center's delegate
// answers with this): as a banner, and kept in Notification Center.
UNNotificationPresentationOptions active_notice_presentation();

}  // namespace tallyhop::platform::macos
