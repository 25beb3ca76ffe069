// Declarations only, for the macOS syntax check (see ../README.md). Launch Services' quarantine
// keys (LSQuarantine.h), with the availability Apple's documentation gives: the properties a
// downloaded file carries so that Gatekeeper checks it when it is first opened.
#pragma once

#include "availability.h"

typedef const struct __CFString* CFStringRef;

#ifdef __cplusplus
extern "C" {
#endif
extern const CFStringRef kLSQuarantineAgentNameKey TALLYHOP_SDK_MACOS(10.5);
extern const CFStringRef kLSQuarantineTypeKey TALLYHOP_SDK_MACOS(10.5);
extern const CFStringRef kLSQuarantineTypeWebDownload TALLYHOP_SDK_MACOS(10.5);
extern const CFStringRef kLSQuarantineDataURLKey TALLYHOP_SDK_MACOS(10.5);
#ifdef __cplusplus
}
#endif
