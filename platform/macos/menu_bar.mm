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
    // The model decides which items are enabled. With AppKit's automatic enabling an item is
    // enabled only while something in the responder chain answers its action, which greys out
    // Copy, Paste and the rest whenever the web view is not first responder.
    menu.autoenablesItems = NO;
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

// Every item carries its action and the model's enabled state (menus do not enable their items
// automatically, see make_menu).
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
    item.enabled = planned.enabled;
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
    main_menu.autoenablesItems = NO;
    for (const PlannedItem& planned : plan_menu_bar(menu)) {
        [main_menu addItem:make_item(planned, target)];
    }
    return main_menu;
}

}  // namespace tallyhop::platform::macos
