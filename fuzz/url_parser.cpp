// Parses arbitrary bytes as a URL, alone and against a base; whatever parses must serialize to
// an href that parses again to itself, and whatever the short way for common URLs takes must
// come out as the state machine gives it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/common_url_parser.h"
#include "url/url.h"
#include "url/url_parser.h"

namespace {

void check_stable(const tallyhop::url::Url& url) {
    auto again = tallyhop::url::parse(url.href());
    if (!again || again->href() != url.href())
        std::abort();
    // Getters are views into href; touching them all checks the offsets.
    std::string joined = std::string(url.protocol()) + std::string(url.username()) +
                         std::string(url.password()) + url.host() + std::string(url.port()) +
                         std::string(url.pathname()) + std::string(url.search()) +
                         std::string(url.hash()) + url.origin();
    if (joined.size() > url.href().size() * 3 + 64)
        std::abort();
}

void check_same_as_state_machine(std::string_view input, const tallyhop::url::Url* base) {
    auto common = tallyhop::url::parse_common_url(input, base);
    if (!common)
        return;
    auto full = tallyhop::url::parse_with_state_machine(input, base);
    if (!full || full->href() != common->href() || full->pathname() != common->pathname() ||
        full->host() != common->host() || full->username() != common->username() ||
        full->password() != common->password() || full->search() != common->search() ||
        full->hash() != common->hash() || full->has_opaque_path() != common->has_opaque_path())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that reads past the end are caught under AddressSanitizer.
    std::string input(reinterpret_cast<const char*>(data), size);
    if (auto url = tallyhop::url::parse(input))
        check_stable(*url);
    check_same_as_state_machine(input, nullptr);
    static const auto base = tallyhop::url::parse("https://user:pw@tallyhop.app:8443/a/b/c?q#f");
    static const auto file_base = tallyhop::url::parse("file:///C:/dir/file");
    for (const auto* with : {&*base, &*file_base}) {
        if (auto url = tallyhop::url::parse(input, with))
            check_stable(*url);
        check_same_as_state_machine(input, with);
    }
    return 0;
}
