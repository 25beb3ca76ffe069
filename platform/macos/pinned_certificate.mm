#include "platform/macos/pinned_certificate.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/macos/harness_environment.h"

namespace tallyhop::platform::macos {

Result<PinnedCertificate> PinnedCertificate::load(const std::string& pem_file) {
    std::ifstream in(pem_file, std::ios::binary);
    if (!in) {
        return make_error("cannot read the test certificate " + pem_file);
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto der = der_from_pem(text.str());
    if (!der) {
        return make_error("cannot read the test certificate " + pem_file + ": " +
                          der.error().message);
    }
    return PinnedCertificate([NSData dataWithBytes:der->data() length:der->size()]);
}

bool PinnedCertificate::trusts(SecTrustRef trust, const std::string& host) const {
    if (trust == nullptr || std::find(test_certificate_hosts.begin(), test_certificate_hosts.end(),
                                      host) == test_certificate_hosts.end()) {
        return false;
    }
    SecCertificateRef certificate =
        SecCertificateCreateWithData(nullptr, (__bridge CFDataRef)m_der);
    if (certificate == nullptr) {
        return false;
    }
    NSArray* anchors = @[ (__bridge id)certificate ];
    SecTrustSetAnchorCertificates(trust, (__bridge CFArrayRef)anchors);
    SecTrustSetAnchorCertificatesOnly(trust, true);
    const bool trusted = SecTrustEvaluateWithError(trust, nullptr);
    CFRelease(certificate);
    return trusted;
}

}  // namespace tallyhop::platform::macos
