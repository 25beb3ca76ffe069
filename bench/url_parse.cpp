// Parsing a realistic mix of URLs: site links, relative links against a page, IDNA hosts, IP
// literals and the non-special schemes pages use.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "url/url.h"

namespace {

struct Case {
    std::string_view input;
    bool relative;
};

constexpr Case kMix[] = {
    {"https://tallyhop.app/", false},
    {"https://tallyhop.app/workspaces/42/boards?view=list&sort=-updated#card-9", false},
    {"https://www.tallyhop.app/settings/profile", false},
    {"https://cdn.example.com/assets/app.3f9c1e.js?v=1.4.2", false},
    {"http://Example.COM:8080/a/b/../c/./d.html", false},
    {"https://user:secret@accounts.example.org/login?next=%2Fhome", false},
    {"https://www.google.com/search?q=tallyhop+boards&hl=en&source=hp", false},
    {"https://b\xC3\xBC"
     "cher.example/katalog?seite=2",
     false},
    {"https://\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/", false},
    {"http://192.168.0.1:3000/api/v1/items", false},
    {"http://0x7f.1/", false},
    {"http://[2001:db8::8a2e:370:7334]:8443/health", false},
    {"mailto:support@tallyhop.app?subject=Hello%20there", false},
    {"tel:+1-555-0100", false},
    {"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk", false},
    {"blob:https://tallyhop.app/7d1c9a1e-4b1f-4c58-9a3e-2b6c0f2f1a77", false},
    {"/workspaces/42/boards/7", true},
    {"../shared/list?filter=open", true},
    {"?page=3", true},
    {"#comments", true},
    {"//static.tallyhop.app/img/logo.svg", true},
    {"card/9/edit", true},
};

void BM_UrlParseMix(benchmark::State& state) {
    auto base = tallyhop::url::parse("https://tallyhop.app/workspaces/42/boards/index.html?x=1");
    for (auto _ : state) {
        for (const Case& entry : kMix) {
            auto url = tallyhop::url::parse(entry.input, entry.relative ? &*base : nullptr);
            benchmark::DoNotOptimize(url);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(std::size(kMix)));
}
BENCHMARK(BM_UrlParseMix);

// Each URL of the mix on its own, to see which shapes the mix's time goes to.
void BM_UrlParseEach(benchmark::State& state) {
    auto base = tallyhop::url::parse("https://tallyhop.app/workspaces/42/boards/index.html?x=1");
    const Case& entry = kMix[std::size_t(state.range(0))];
    for (auto _ : state) {
        auto url = tallyhop::url::parse(entry.input, entry.relative ? &*base : nullptr);
        benchmark::DoNotOptimize(url);
    }
    state.SetLabel(std::string(entry.input.substr(0, 40)));
}
BENCHMARK(BM_UrlParseEach)->DenseRange(0, std::size(kMix) - 1);

void BM_UrlParseSimpleAbsolute(benchmark::State& state) {
    for (auto _ : state) {
        auto url = tallyhop::url::parse("https://tallyhop.app/workspaces/42/boards?view=list");
        benchmark::DoNotOptimize(url);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UrlParseSimpleAbsolute);

}  // namespace
