// Domain to ASCII: ASCII domains are lower-cased; others go through ICU's UTS #46 processing.
#include <unicode/uidna.h>

#include <memory>

#include "url/code_points.h"
#include "url/host.h"
#include "url/url.h"

namespace tallyhop::url {
namespace {

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// One immutable converter per process; ICU's UTS #46 object is safe to share between threads.
const UIDNA* uts46(bool be_strict) {
    auto open = [](std::uint32_t options) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UIDNA, IdnaCloser> idna(uidna_openUTS46(options, &status));
        return U_SUCCESS(status) ? std::move(idna) : nullptr;
    };
    constexpr std::uint32_t kCommon =
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII;
    static const auto lenient = open(kCommon);
    static const auto strict = open(kCommon | UIDNA_USE_STD3_RULES);
    return be_strict ? strict.get() : lenient.get();
}

// Errors that only the checks turned off outside strict mode report (CheckHyphens and
// VerifyDnsLength); ICU always runs them.
constexpr std::uint32_t kLenientIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

Result<std::string> unicode_to_ascii(std::string_view domain, bool be_strict) {
    const UIDNA* idna = uts46(be_strict);
    if (idna == nullptr)
        return make_error("IDNA is unavailable");
    std::string output(domain.size() * 4 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        int32_t length =
            uidna_nameToASCII_UTF8(idna, domain.data(), int32_t(domain.size()), output.data(),
                                   int32_t(output.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            output.resize(std::size_t(length));
            continue;
        }
        if (U_FAILURE(status))
            return make_error("invalid domain");
        std::uint32_t errors = info.errors;
        if (!be_strict)
            errors &= ~kLenientIgnoredErrors;
        if (errors != 0)
            return make_error("invalid domain");
        output.resize(std::size_t(length));
        return output;
    }
    return make_error("invalid domain");
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
    std::string result;
    if (be_strict) {
        auto strict = unicode_to_ascii(domain, true);
        if (!strict)
            return strict;
        result = std::move(*strict);
    } else if (is_ascii_string(domain)) {
        // Web compatibility: an ASCII domain is only lower-cased, whatever UTS #46 would say.
        result.assign(domain);
        ascii_lowercase(result);
    } else {
        auto lenient = unicode_to_ascii(domain, false);
        if (!lenient)
            return lenient;
        result = std::move(*lenient);
    }
    if (result.empty())
        return make_error("empty domain");
    for (char c : result) {
        if (is_forbidden_domain_code_point(c))
            return make_error("forbidden code point in domain");
    }
    return result;
}

}  // namespace tallyhop::url
