/*
 * Settles how the site's pages run by trying the cases in a fixed order: the shell's own opt-out,
 * then the engine's, and only then the probe. The first opt-out that holds returns at once, so the
 * probe is not even called.
 */
#include "platform/web_sandbox.h"

namespace tallyhop::platform {

SandboxDecision decide_sandbox(const SandboxSettings& settings, const SandboxProbe& probe) {
    SandboxDecision decision;
    if (settings.opt_out && *settings.opt_out == "1") {
        decision.mode = SandboxMode::unsandboxed;
        decision.notes.push_back(std::string(sandbox_opt_out_variable) +
                                 "=1: the site's pages run without the sandbox, with all of this "
                                 "user's rights");
        return decision;
    }
    if (settings.opt_out) {
        // A value that is not the documented one changes nothing, and says so.
        decision.notes.push_back(std::string(sandbox_opt_out_variable) + "=" + *settings.opt_out +
                                 " is ignored (only 1 turns the sandbox off)");
    }
    // Being set is enough here, even to an empty value, unlike the shell's variable, which must be
    // exactly 1.
    if (settings.engine_opt_out) {
        decision.mode = SandboxMode::unsandboxed;
        decision.notes.push_back(std::string(engine_sandbox_opt_out_variable) +
                                 " is set: the site's pages run without the sandbox, with all of "
                                 "this user's rights");
        return decision;
    }
    // The probe must hold a callable: an empty std::function throws here. No failure leaves the
    // default mode, sandboxed.
    if (auto failure = probe()) {
        decision.mode = SandboxMode::refused;
        decision.failure = *failure;
        decision.notes.push_back("the sandbox for the site's pages cannot start: " + *failure);
        decision.notes.push_back(std::string("no page of the site is shown; to run it without the "
                                             "sandbox, start Tallyhop with ") +
                                 sandbox_opt_out_variable + "=1");
    }
    return decision;
}

}  // namespace tallyhop::platform
