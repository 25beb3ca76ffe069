// How long a link click holds the main thread in the system opener: until the launcher runs.
// The detached start (macOS's form) beside the watched one (Linux's: one process more, which
// closes every descriptor it holds before it starts the launcher), at the descriptor limit the
// process has and at a desktop's raised one. /bin/true stands in for the launcher: its own run
// is not waited for.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "services/opener/system_opener.h"

namespace {

using tallyhop::build::TargetOs;
using tallyhop::services::opener::SystemOpener;

void open_with_limit(benchmark::State& state, TargetOs os) {
    rlimit original{};
    ::getrlimit(RLIMIT_NOFILE, &original);
    rlimit raised = original;
    if (state.range(0) > 0) {
        // Above the hard limit only with the privilege to raise it; else up to the hard limit.
        raised.rlim_cur = raised.rlim_max = static_cast<rlim_t>(state.range(0));
        if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
            raised = original;
            raised.rlim_cur = original.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &raised);
        }
    }
    state.counters["fd_limit"] = static_cast<double>(raised.rlim_cur);
    const SystemOpener opener({"/bin/true", "/bin/true"}, os);
    for (auto _ : state) {
        auto started = opener.open("https://example.org/");
        if (!started) {
            state.SkipWithError(started.error().message.c_str());
            break;
        }
    }
    ::setrlimit(RLIMIT_NOFILE, &original);
}

void BM_OpenDetached(benchmark::State& state) {
    open_with_limit(state, TargetOs::macos);
}

void BM_OpenWatched(benchmark::State& state) {
    open_with_limit(state, TargetOs::gnu_linux);
}

// 0: the limit as the process has it; 1 << 20: the hard limit a desktop may raise it to.
BENCHMARK(BM_OpenDetached)->Arg(0)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWatched)->Arg(0)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
