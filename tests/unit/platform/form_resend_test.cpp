#include "platform/form_resend.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

TEST(FormResend, OnlyTheUsersOwnSubmissionSendsAForm) {
    using enum NavigationCause;
    using enum ResendVerdict;
    struct Case {
        std::string_view method;
        NavigationCause cause;
        ResendVerdict verdict;
    };
    const Case cases[] = {
        {"POST", form_submission, proceed},
        {"POST", reload, load_with_get},  // the menu, F5/Ctrl+R, the reload after a crash
        {"POST", form_resubmission, load_with_get},
        {"POST", back_forward, load_with_get},
        {"POST", link_click, load_with_get},
        {"POST", other, load_with_get},
        {"PUT", reload, load_with_get},
        {"post", reload, load_with_get},  // any method with a body, however written
        {"GET", reload, proceed},
        {"GET", form_resubmission, proceed},
        {"HEAD", reload, proceed},
        {"", reload, proceed},  // the engine names no method: a plain load
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resend_verdict(c.method, c.cause), c.verdict)
            << c.method << " " << static_cast<int>(c.cause);
    }
}

}  // namespace
}  // namespace tallyhop::platform
