#include "platform/macos/menu_bar.h"

#include "platform/macos/cocoa_text.h"
#include "platform/macos/menu_plan.h"

@implementation TallyhopMenuTarget {
    tallyhop::platform::macos::CoreItemHandler _handler;
}

- (instancetype)initWithHandler:(tallyhop::platform::macos::CoreItemHandler)handler {
    self = [super init];
    if (self != nil) {
        _handler = std::move(handler);
    }
    return self;
}

- (void)performCoreItem:(NSMenuItem*)sender {
    NSString* identifier = sender.representedObject;
    if (_handler && [identifier isKindOfClass:[NSString class]]) {
        _handler(tallyhop::platform::macos::from_ns(identifier));
    }
}

@end

namespace tallyhop::platform::macos {
namespace {

NSMenuItem* make_item(const PlannedItem& planned, TallyhopMenuTarget* target);

NSMenu* make_menu(const PlannedItem& planned, TallyhopMenuTarget* target) {
    NSMenu* menu = [[NSMenu alloc] initWithTitle:to_ns(planned.title)];
    for (const PlannedItem& child : planned.children) {
        [menu addItem:make_item(child, target)];
    }
    switch (planned.system_menu) {
        case SystemMenu::services:
            [NSApp setServicesMenu:menu];
            break;
        case SystemMenu::windows:
            [NSApp setWindowsMenu:menu];
            break;
        case SystemMenu::help:
            [NSApp setHelpMenu:menu];
            break;
        case SystemMenu::none:
            break;
    }
    return menu;
}

// Menus enable their items automatically from the responder chain; an item the model disables
// gets no action, which AppKit shows as disabled.
NSMenuItem* make_item(const PlannedItem& planned, TallyhopMenuTarget* target) {
    if (planned.kind == PlannedItem::Kind::separator) {
        return [NSMenuItem separatorItem];
    }
    NSMenuItem* item = [[NSMenuItem alloc] initWithTitle:to_ns(planned.title)
                                                  action:nullptr
                                           keyEquivalent:@""];
    if (planned.kind == PlannedItem::Kind::submenu) {
        item.submenu = make_menu(planned, target);
        item.enabled = planned.enabled;
        return item;
    }
    if (planned.key) {
        item.keyEquivalent = to_ns(planned.key->characters);
        item.keyEquivalentModifierMask =
            static_cast<NSEventModifierFlags>(planned.key->modifier_mask);
    }
    if (!planned.enabled) {
        return item;
    }
    switch (planned.action.target) {
        case ActionTarget::core:
            item.target = target;
            item.action = @selector(performCoreItem:);
            item.representedObject = to_ns(planned.id);
            break;
        case ActionTarget::application:
            item.target = NSApp;
            item.action = NSSelectorFromString(to_ns(planned.action.selector));
            break;
        case ActionTarget::first_responder:
            item.action = NSSelectorFromString(to_ns(planned.action.selector));
            break;
    }
    return item;
}

}  // namespace

NSMenu* build_main_menu(const platform::ApplicationMenu& menu, TallyhopMenuTarget* target) {
    NSMenu* main_menu = [[NSMenu alloc] initWithTitle:@""];
    for (const PlannedItem& planned : plan_menu_bar(menu)) {
        [main_menu addItem:make_item(planned, target)];
    }
    return main_menu;
}

}  // namespace tallyhop::platform::macos
