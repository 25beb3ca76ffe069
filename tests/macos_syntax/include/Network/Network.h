// Declarations only, for the macOS syntax check (see ../README.md). Network framework: endpoints
// (macOS 10.14) and proxy configurations (macOS 14.0).
#pragma once

#import <Foundation/Foundation.h>

#include "availability.h"

// The SDK's Network and dispatch objects are Objective-C objects under ARC (os/object.h says so
// with this macro); WebKit's headers test it before they name nw_proxy_config_t.
#ifndef OS_OBJECT_USE_OBJC
#define OS_OBJECT_USE_OBJC 1
#endif

NS_ASSUME_NONNULL_BEGIN

@protocol OS_nw_endpoint <NSObject>
@end
@protocol OS_nw_protocol_options <NSObject>
@end
@protocol OS_nw_proxy_config <NSObject>
@end
typedef NSObject<OS_nw_endpoint>* nw_endpoint_t;
typedef NSObject<OS_nw_protocol_options>* nw_protocol_options_t;
typedef NSObject<OS_nw_proxy_config>* nw_proxy_config_t;

#ifdef __cplusplus
extern "C" {
#endif
nw_endpoint_t nw_endpoint_create_host(const char* hostname, const char* port)
    __attribute__((ns_returns_retained)) TALLYHOP_SDK_MACOS(10.14);
nw_proxy_config_t nw_proxy_config_create_http_connect(
    nw_endpoint_t proxy_endpoint, nw_protocol_options_t _Nullable proxy_tls_options)
    __attribute__((ns_returns_retained)) TALLYHOP_SDK_MACOS(14.0);
#ifdef __cplusplus
}
#endif

NS_ASSUME_NONNULL_END
