// Domain to ASCII on the hosts a page meets: plain ASCII hosts (the fast path: lower-casing
// only), and international hosts that go through mapping, NFC, the label rules and Punycode.
#include <benchmark/benchmark.h>

#include <string_view>

#include "url/url.h"

namespace {

constexpr std::string_view kAsciiHosts[] = {
    "tallyhop.app",         "WWW.Tallyhop.APP",    "cdn.example.com",
    "accounts.example.org", "static.tallyhop.app", "xn--mnchen-3ya.de",
};

constexpr std::string_view kInternationalHosts[] = {
    "b\xC3\xBC"
    "cher.example",  // b, u-umlaut, cher
    "M\xC3\x9C"
    "NCHEN.de",                                                             // capital U-umlaut
    "\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",        // Japanese
    "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.gr",  // Greek
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84",    // Cyrillic
    "\xD9\x85\xD8\xAB\xD8\xA7\xD9\x84.\xD8\xA5\xD8\xAE\xD8\xAA\xD8\xA8\xD8\xA7\xD8\xB1",  // Arabic
    "\xE2\x98\x95.example",  // a symbol
    "fa\xC3\x9F.de",         // a deviation character
};

template <std::size_t N>
void run(benchmark::State& state, const std::string_view (&hosts)[N]) {
    for (auto _ : state) {
        for (std::string_view host : hosts) {
            auto ascii = tallyhop::url::domain_to_ascii(host);
            benchmark::DoNotOptimize(ascii);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(N));
}

void BM_DomainToAsciiAscii(benchmark::State& state) {
    run(state, kAsciiHosts);
}
BENCHMARK(BM_DomainToAsciiAscii);

void BM_DomainToAsciiInternational(benchmark::State& state) {
    run(state, kInternationalHosts);
}
BENCHMARK(BM_DomainToAsciiInternational);

}  // namespace
