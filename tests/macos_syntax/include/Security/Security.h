// Declarations only, for the macOS syntax check (see ../README.md). The Core Foundation types and
// the Security functions that evaluate a server trust against a pinned certificate.
#pragma once

#include "availability.h"

typedef unsigned char Boolean;
typedef signed long CFIndex;
typedef const void* CFTypeRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFData* CFDataRef;
typedef const struct __CFArray* CFArrayRef;
typedef struct __CFError* CFErrorRef;
typedef struct __SecCertificate* SecCertificateRef;
typedef struct __SecTrust* SecTrustRef;
typedef int OSStatus;

#ifdef __cplusplus
extern "C" {
#endif
void CFRelease(CFTypeRef cf) TALLYHOP_SDK_MACOS(10.0);
SecCertificateRef SecCertificateCreateWithData(CFAllocatorRef allocator, CFDataRef data)
    TALLYHOP_SDK_MACOS(10.6);
OSStatus SecTrustSetAnchorCertificates(SecTrustRef trust, CFArrayRef anchor_certificates)
    TALLYHOP_SDK_MACOS(10.3);
OSStatus SecTrustSetAnchorCertificatesOnly(SecTrustRef trust, Boolean anchor_certificates_only)
    TALLYHOP_SDK_MACOS(10.6);
bool SecTrustEvaluateWithError(SecTrustRef trust, CFErrorRef* error) TALLYHOP_SDK_MACOS(10.14);
#ifdef __cplusplus
}
#endif
