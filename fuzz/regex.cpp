// Compiles the bytes before the first newline as a pattern regular expression (with and without
// ignoring case) and runs it on the bytes after it: no input may crash the engine or run past
// its step budget unnoticed, and captured groups must lie inside the input. The budget is a
// hundredth of the shell's: a run that gives up costs 10,000 steps instead of a million, and
// giving up is reached far more often, so long runs see more inputs and more budget ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/regex.h"

namespace {
constexpr std::size_t fuzz_step_budget = tallyhop::url::Regex::default_step_budget / 100;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that reads past the end are caught under AddressSanitizer.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t newline = bytes.find('\n');
    if (newline == std::string::npos)
        return 0;
    std::string pattern = bytes.substr(0, newline);
    std::string subject = bytes.substr(newline + 1);
    for (bool ignore_case : {false, true}) {
        auto regex = tallyhop::url::Regex::compile(pattern, ignore_case);
        if (!regex)
            continue;
        std::vector<std::optional<std::string_view>> groups;
        if (regex->run(subject, &groups, fuzz_step_budget) != tallyhop::url::Regex::Outcome::match)
            continue;
        for (const auto& group : groups) {
            if (group && (group->data() < subject.data() ||
                          group->data() + group->size() > subject.data() + subject.size())) {
                std::abort();
            }
        }
    }
    return 0;
}
