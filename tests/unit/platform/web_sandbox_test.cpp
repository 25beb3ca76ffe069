// Whether the site's pages run sandboxed, unsandboxed at the user's word, or not at all.
#include "platform/web_sandbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyhop::platform {
namespace {

// One row of settings and its outcome. An empty probe_failure means the probe succeeds, and notes
// is only a count of messages.
struct Case {
    const char* name;
    std::optional<std::string> opt_out;
    std::optional<std::string> engine_opt_out;
    std::optional<std::string> probe_failure;
    SandboxMode mode;
    bool probed;
    std::size_t notes;
};

TEST(WebSandbox, DecidesFromTheSettingsAndProbesOnlyWhenTheSandboxIsWanted) {
    // Of the values tried here, only "1" opts out, and then no probe runs. "yes" still wants the
    // sandbox and adds a note about itself: the two notes of a refusal plus that one make 3. "0"
    // also keeps the sandbox, with one note.
    const Case cases[] = {
        {"starts", std::nullopt, std::nullopt, std::nullopt, SandboxMode::sandboxed, true, 0},
        {"cannot start", std::nullopt, std::nullopt, "bwrap: No permissions", SandboxMode::refused,
         true, 2},
        {"turned off", "1", std::nullopt, "bwrap: No permissions", SandboxMode::unsandboxed, false,
         1},
        {"turned off though it could start", "1", std::nullopt, std::nullopt,
         SandboxMode::unsandboxed, false, 1},
        {"any other value is not a yes", "yes", std::nullopt, "bwrap: No permissions",
         SandboxMode::refused, true, 3},
        {"0 keeps it", "0", std::nullopt, std::nullopt, SandboxMode::sandboxed, true, 1},
        {"the engine's own variable", std::nullopt, "1", "missing", SandboxMode::unsandboxed, false,
         1},
    };
    for (const Case& c : cases) {
        bool probed = false;
        const SandboxDecision decision = decide_sandbox({c.opt_out, c.engine_opt_out}, [&] {
            probed = true;
            return c.probe_failure;
        });
        EXPECT_EQ(decision.mode, c.mode) << c.name;
        EXPECT_EQ(probed, c.probed) << c.name;
        EXPECT_EQ(decision.notes.size(), c.notes) << c.name;
        // A refused row must have a probe_failure, since it is dereferenced here. In other modes
        // failure stays empty, even when the row holds a failure text the probe never got to
        // report.
        EXPECT_EQ(decision.failure, c.mode == SandboxMode::refused ? *c.probe_failure : "")
            << c.name;
    }
}

TEST(WebSandbox, ARefusalSaysWhyAndHowToRunWithoutIt) {
    const SandboxDecision decision =
        decide_sandbox({}, [] { return std::optional<std::string>("bwrap: No permissions"); });
    // Stops the test here if the count is wrong, because the next lines index both notes.
    ASSERT_EQ(decision.notes.size(), 2u);
    EXPECT_NE(decision.notes[0].find("bwrap: No permissions"), std::string::npos);
    EXPECT_NE(decision.notes[1].find("TALLYHOP_DISABLE_SANDBOX=1"), std::string::npos);
}

}  // namespace
}  // namespace tallyhop::platform
