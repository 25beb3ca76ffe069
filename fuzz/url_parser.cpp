// Parses arbitrary bytes as a URL, alone and against a base; whatever parses must serialize to
// an href that parses again to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that reads past the end are caught under AddressSanitizer.
    std::string input(reinterpret_cast<const char*>(data), size);
    if (auto url = tallyhop::url::parse(input))
        check_stable(*url);
    static const auto base = tallyhop::url::parse("https://user:pw@tallyhop.app:8443/a/b/c?q#f");
    static const auto file_base = tallyhop::url::parse("file:///C:/dir/file");
    for (const auto* with : {&*base, &*file_base}) {
        if (auto url = tallyhop::url::parse(input, with))
            check_stable(*url);
    }
    return 0;
}
