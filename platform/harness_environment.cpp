/*
 * Reads the end-to-end tests' settings from the process environment when TALLYHOP_TEST_BUILD is
 * defined, afresh on each call; without it the lookups return a constant nullopt and the trace has
 * an empty body.
 */
#include "platform/harness_environment.h"

#include <cstdlib>
#include <iostream>

namespace tallyhop::platform {
namespace {

[[maybe_unused]] std::optional<std::string> read_setting(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset: TALLYHOP_TEST_TRACE= keeps the trace off,
    // while TALLYHOP_TEST_TRACE=0 turns it on.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace

std::optional<std::string> test_proxy() {
#ifdef TALLYHOP_TEST_BUILD
    return read_setting("TALLYHOP_TEST_PROXY");
#else
    return std::nullopt;
#endif
}

std::optional<std::string> test_certificate() {
#ifdef TALLYHOP_TEST_BUILD
    return read_setting("TALLYHOP_TEST_CERT");
#else
    return std::nullopt;
#endif
}

std::optional<std::string> test_web_memory_limit() {
#ifdef TALLYHOP_TEST_BUILD
    return read_setting("TALLYHOP_TEST_WEB_MEMORY_MIB");
#else
    return std::nullopt;
#endif
}

void test_trace([[maybe_unused]] std::string_view line) {
#ifdef TALLYHOP_TEST_BUILD
    if (read_setting("TALLYHOP_TEST_TRACE")) {
        std::cerr << "tallyhop-test: " << line << std::endl;
    }
#endif
}

}  // namespace tallyhop::platform
