// Stands in for the SDK's WebKit/WKFoundation.h in the macOS syntax check (see ../README.md): the
// macros the copied WebKit headers beside it use, expanded as the SDK's published copies expand
// them. WebKit's repository defines WK_API_AVAILABLE and friends as nothing and rewrites them to
// the SDK's availability macros when it publishes the framework; here they become clang's
// availability attribute (availability.h), so that the check's macOS 10.15 target catches a
// newer WebKit name used without @available. Swift-only annotations expand to nothing.
#pragma once

#import <Foundation/Foundation.h>
#import <TargetConditionals.h>

#include "availability.h"

#define WK_API_AVAILABLE(...) API_AVAILABLE(__VA_ARGS__)
#define WK_CLASS_AVAILABLE(...) __attribute__((visibility("default"))) API_AVAILABLE(__VA_ARGS__)
#define WK_API_DEPRECATED(message, ...) __attribute__((deprecated(message)))
#define WK_API_DEPRECATED_WITH_REPLACEMENT(replacement, ...) \
    __attribute__((deprecated("use " #replacement)))

#define WK_SWIFT_UI_ACTOR
#define WK_SWIFT_ASYNC(index)
#define WK_SWIFT_ASYNC_NAME(name)
#define WK_NULLABLE_RESULT _Nullable

#ifndef NS_SWIFT_NAME
#define NS_SWIFT_NAME(name)
#endif
#ifndef NS_REFINED_FOR_SWIFT
#define NS_REFINED_FOR_SWIFT
#endif
