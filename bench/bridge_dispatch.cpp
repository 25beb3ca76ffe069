// The core's cost per page call: parse, key check, authorize and encode the answer, for a refused
// service command on each transport and for the channel-data fetch.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bridge/message_transport.h"
#include "bridge/request_transport.h"
#include "config/command_authorization.h"
#include "ipc/page_json_scanner.h"
#include "services/call_dispatcher.h"
#include "services/channel_data_service.h"

namespace {

using namespace tallyhop;

struct Core {
    Core()
        : authorization(data, *url::parse("https://tallyhop.app/")),
          dispatcher(authorization, services) {
        services.register_service(std::make_unique<services::ChannelDataService>(&pending));
    }
    bridge::KeyCheck key_check() {
        return bridge::KeyCheck(key,
                                std::bind_front(&services::CallDispatcher::dispatch, &dispatcher));
    }
    bridge::InvokeKey key = bridge::InvokeKey::from_text("0123456789abcdefghij");
    bridge::PendingChannelData pending;
    services::ServiceRegistry services;
    config::CapabilityData data = config::CapabilityData::shipped();
    config::CommandAuthorization authorization;
    services::CallDispatcher dispatcher;
};

platform::SchemeRequest request_for(std::string path,
                                    std::vector<platform::HttpHeader> extra = {}) {
    platform::SchemeRequest request;
    request.method = "POST";
    request.url = "ipc://localhost/" + path;
    request.headers = {{"Content-Type", "application/json"},
                       {"Tallyhop-Invoke-Key", "0123456789abcdefghij"},
                       {"Origin", "https://tallyhop.app"},
                       {"Tallyhop-Callback", "3735928559"},
                       {"Tallyhop-Error", "4027432687"}};
    request.headers.insert(request.headers.end(), extra.begin(), extra.end());
    request.body = R"({"url":"https://example.com/page"})";
    return request;
}

void BM_RequestRefused(benchmark::State& state) {
    Core core;
    bridge::RequestTransport transport(core.key_check());
    auto webview = std::make_shared<int>();
    const platform::PageCaller caller{"main", "main", [](std::string) {}, webview};
    auto request = request_for("plugin%3Aopener%7Copen_url");
    for (auto _ : state) {
        transport.handle(caller, request, [](platform::SchemeResponse r) {
            benchmark::DoNotOptimize(r.body.data());
        });
    }
}
BENCHMARK(BM_RequestRefused);

// Each fetch finds its parked entry: entries are parked ahead in batches, outside the timing,
// and each request names the next one.
void BM_RequestChannelFetch(benchmark::State& state) {
    Core core;
    bridge::RequestTransport transport(core.key_check());
    auto webview = std::make_shared<int>();
    const platform::PageCaller caller{"main", "main", [](std::string) {}, webview};
    auto request =
        request_for("plugin%3A__TALLYHOP_CHANNEL__%7Cfetch", {{"Tallyhop-Channel-Id", "0"}});
    std::uint32_t next_id = 0;
    std::uint32_t parked_until = 0;
    std::int64_t found = 0;
    const std::string parked = "[1,2,3]";
    for (auto _ : state) {
        if (next_id == parked_until) {
            state.PauseTiming();
            for (int i = 0; i < 4096; ++i) {
                parked_until = core.pending.park(bridge::JsonText{parked}) + 1;
            }
            state.ResumeTiming();
        }
        request.headers.back().value = std::to_string(next_id++);
        transport.handle(caller, request, [&found, &parked](platform::SchemeResponse r) {
            found += r.body == parked;
            benchmark::DoNotOptimize(r.body.data());
        });
    }
    if (found != state.iterations()) {
        state.SkipWithError("a fetch did not find its entry");
    }
}
BENCHMARK(BM_RequestChannelFetch);

void BM_MessageRefused(benchmark::State& state) {
    Core core;
    bridge::MessageTransport transport(core.key_check());
    auto webview = std::make_shared<int>();
    platform::PageCaller caller{"main", "main",
                                [](std::string script) { benchmark::DoNotOptimize(script.data()); },
                                webview};
    std::string text =
        R"({"cmd":"plugin:opener|open_url","callback":3735928559,"error":4027432687,)"
        R"("payload":{"url":"https://example.com/page"},"options":{"customProtocolIpcBlocked":true},)"
        R"("__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij"})";
    for (auto _ : state) {
        transport.handle(caller, "https://tallyhop.app/", text);
    }
}
BENCHMARK(BM_MessageRefused);

// The check every JSON argument passes before a command sees it, over a string of the given size
// (the page's large arguments are mostly one long string).
void BM_CheckPageJson(benchmark::State& state) {
    const std::string text =
        R"({"data":")" + std::string(static_cast<std::size_t>(state.range(0)), 'x') + R"("})";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ipc::check_page_json(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CheckPageJson)->Arg(1000)->Arg(1'000'000)->Arg(10'000'000);

}  // namespace
