// The application menu as the main menu: built from the plan (menu_plan.h), with the system
// menus registered with NSApp and About/Quit sent to the core.
#pragma once

#import <AppKit/AppKit.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/application_menu.h"

namespace tallyhop::platform::macos {
using CoreItemHandler = std::function<void(std::string_view item_id)>;
}

// The target of the items the core carries out (About, Quit).
@interface TallyhopMenuTarget : NSObject
- (instancetype)initWithHandler:(tallyhop::platform::macos::CoreItemHandler)handler
    NS_DESIGNATED_INITIALIZER;
- (instancetype)init NS_UNAVAILABLE;
- (void)performCoreItem:(NSMenuItem*)sender;
@end

namespace tallyhop::platform::macos {

// Builds the main menu and registers the Services, window and Help menus with NSApp. `target`
// must outlive the menu (menu items hold their targets weakly).
NSMenu* build_main_menu(const platform::ApplicationMenu& menu, TallyhopMenuTarget* target);

}  // namespace tallyhop::platform::macos
