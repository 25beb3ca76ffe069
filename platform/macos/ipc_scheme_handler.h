// The "ipc" URL scheme of one web view: each task WebKit starts becomes a SchemeRequest for the
// core, and the core's SchemeResponder finishes it exactly once, from any thread. A task the page
// stopped (a cancelled fetch, a page that went away) is never touched again.
#pragma once

#import <WebKit/WebKit.h>

#include <functional>

#include "platform/platform.h"

namespace tallyhop::platform::macos {
using IpcRequestHandler = std::function<void(SchemeRequest, SchemeResponder)>;
}

@interface TallyhopIpcSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithHandler:(tallyhop::platform::macos::IpcRequestHandler)handler
    NS_DESIGNATED_INITIALIZER;
- (instancetype)init NS_UNAVAILABLE;
@end
