// The test build's pinned server certificate: a server trust for one of the test hosts is
// accepted when it leads to this certificate and nothing else; every other challenge gets
// WebKit's default handling.
#pragma once

#import <Foundation/Foundation.h>
#import <Security/Security.h>

#include <string>

#include "base/result.h"

namespace tallyhop::platform::macos {

class PinnedCertificate {
public:
    // Reads the PEM file named by the test settings.
    static Result<PinnedCertificate> load(const std::string& pem_file);

    // Whether `trust`, presented by `host`, is this certificate's.
    bool trusts(SecTrustRef trust, const std::string& host) const;

private:
    explicit PinnedCertificate(NSData* der) : m_der(der) {}
    NSData* m_der;
};

}  // namespace tallyhop::platform::macos
