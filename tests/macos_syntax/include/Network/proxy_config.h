// Declarations only, for the macOS syntax check (see ../README.md). The SDK's Network framework
// has this header from macOS 14 on; WebKit's WKWebsiteDataStore.h looks for it before it declares
// proxy configurations. The declarations themselves are in Network.h.
#pragma once

#import <Network/Network.h>
