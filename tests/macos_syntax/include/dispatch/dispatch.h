// Declarations only, for the macOS syntax check (see ../README.md). libdispatch, macOS 10.6+.
#pragma once

#import <Foundation/Foundation.h>

#include "availability.h"

NS_ASSUME_NONNULL_BEGIN

@protocol OS_dispatch_queue <NSObject>
@end
typedef NSObject<OS_dispatch_queue>* dispatch_queue_t;
typedef void (^dispatch_block_t)(void);

#ifdef __cplusplus
extern "C" {
#endif
// The SDK spells this as a macro over the main queue object; the call reads the same.
dispatch_queue_t dispatch_get_main_queue(void) TALLYHOP_SDK_MACOS(10.6);
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block) TALLYHOP_SDK_MACOS(10.6);
#ifdef __cplusplus
}
#endif

NS_ASSUME_NONNULL_END
