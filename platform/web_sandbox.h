// Whether the site's pages run in the engine's sandbox: decided once, before the first web
// process starts, from the user's settings and, when the user has not turned it off, whether the
// sandbox can start on this system. Unsandboxed pages run with all the user's rights, so the shell
// never falls back to them by itself: when the sandbox cannot start it shows no site page at all,
// and runs pages unsandboxed only when the user has said so.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyhop::platform {

// The shipped build's setting: "1" runs the site's pages without the sandbox.
inline constexpr const char* sandbox_opt_out_variable = "TALLYHOP_DISABLE_SANDBOX";
// The engine's own setting, which turns its sandbox off whatever the shell asks.
inline constexpr const char* engine_sandbox_opt_out_variable =
    "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

enum class SandboxMode {
    sandboxed,    // every web process in its own namespaces, under a system call filter
    unsandboxed,  // the user turned the sandbox off
    refused,      // the sandbox cannot start: the window shows why, and no site page
};

struct SandboxSettings {
    std::optional<std::string> opt_out;         // TALLYHOP_DISABLE_SANDBOX, when set
    std::optional<std::string> engine_opt_out;  // the engine's variable, when set
};

struct SandboxDecision {
    SandboxMode mode = SandboxMode::sandboxed;
    // Why the sandbox cannot start (refused), in the probe's words.
    std::string failure;
    // What standard error says about it, one line each, without the program's prefix.
    std::vector<std::string> notes;
};

// Returns why the sandbox cannot start, or nothing when it can.
using SandboxProbe = std::function<std::optional<std::string>()>;

// `probe` runs only when the user has not turned the sandbox off.
SandboxDecision decide_sandbox(const SandboxSettings& settings, const SandboxProbe& probe);

}  // namespace tallyhop::platform
