// Builds a URL pattern from the bytes before the first newline and matches the rest against it,
// as a URL and as a pathname; neither step may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "url/url_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t newline = bytes.find('\n');
    std::string pattern_text = bytes.substr(0, newline);
    std::string input = newline == std::string::npos ? "" : bytes.substr(newline + 1);
    auto pattern = tallyhop::url::UrlPattern::create(pattern_text, "https://tallyhop.app/a/b");
    if (!pattern) return 0;
    (void)pattern->test(input, "https://tallyhop.app/");
    tallyhop::url::UrlPatternInit init;
    init.pathname = input;
    (void)pattern->exec(init);
    return 0;
}
