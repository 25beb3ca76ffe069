/*
 * Checks the two choices made for a navigation: what becomes of an action before it loads, and
 * what becomes of its response. Both functions under test are handed plain facts and give back a
 * policy value, so no web view is needed. The action function asks its callback whether the
 * address is allowed, and the test counts those calls as well as setting the answer. The response
 * function decides from its three arguments alone.
 */
#include "platform/macos/navigation_decisions.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyhop::platform::macos {
namespace {

// The download flag is looked at first and settles the case, even when a new window is wanted too.
// Otherwise the callback is asked exactly once, and a new window is cancelled whatever it answers.
TEST(MacNavigationAction, ADownloadNeverReachesThePolicyAndANewWindowIsNeverOpened) {
    struct Case {
        std::string name;
        // The first flag marks a download, the second a new window, so {true, true} is a download
        // link that opens one.
        NavigationActionFacts action;
        bool policy_allows;
        ActionPolicy expected;
        int policy_calls;
    };
    const Case cases[] = {
        {"a page of the site", {false, false}, true, ActionPolicy::allow, 1},
        {"a link to another host", {false, false}, false, ActionPolicy::cancel, 1},
        // A download link to another host is a download, not a launch of the browser.
        {"a download link to another host", {true, false}, false, ActionPolicy::download, 0},
        {"a download link of the site", {true, false}, true, ActionPolicy::download, 0},
        {"a download link opening a new window", {true, true}, false, ActionPolicy::download, 0},
        // Asked all the same, so an external link reaches the launcher.
        {"a new window of the site", {false, true}, true, ActionPolicy::cancel, 1},
        {"a new window of another host", {false, true}, false, ActionPolicy::cancel, 1},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const ActionPolicy policy = navigation_action_policy(c.action, [&] {
            ++calls;
            return c.policy_allows;
        });
        EXPECT_EQ(policy, c.expected) << c.name;
        EXPECT_EQ(calls, c.policy_calls) << c.name;
    }
}

// An attachment, or a type the view cannot show, is downloaded if possible and cancelled if not.
// The disposition type is compared without regard to case or surrounding white space, and must
// match as a whole.
TEST(MacNavigationResponse, AttachmentsAndWhatTheViewCannotShowAreDownloaded) {
    struct Case {
        std::string name;
        bool can_show;
        std::string disposition;
        // False stands for a system without the download API, where the answer is never a
        // download.
        bool downloads;
        ResponsePolicy expected;
    };
    const Case cases[] = {
        {"a page", true, "", true, ResponsePolicy::show},
        {"inline", true, "inline", true, ResponsePolicy::show},
        {"inline with a name", true, "inline; filename=\"a.pdf\"", true, ResponsePolicy::show},
        {"a PDF attachment", true, "attachment; filename=\"report.pdf\"", true,
         ResponsePolicy::download},
        {"attachment in capitals", true, "ATTACHMENT", true, ResponsePolicy::download},
        {"attachment with white space", true, " \tattachment ;filename=a.txt", true,
         ResponsePolicy::download},
        // Only the disposition type counts, not a parameter that spells it.
        {"a name that says attachment", true, "inline; filename=attachment", true,
         ResponsePolicy::show},
        {"a longer type", true, "attachments", true, ResponsePolicy::show},
        {"a type the view cannot show", false, "", true, ResponsePolicy::download},
        {"no download API: an attachment", true, "attachment", false, ResponsePolicy::cancel},
        {"no download API: a type it cannot show", false, "", false, ResponsePolicy::cancel},
        {"no download API: a page", true, "", false, ResponsePolicy::show},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(navigation_response_policy({c.can_show, c.disposition, c.downloads}), c.expected)
            << c.name;
    }
}

}  // namespace
}  // namespace tallyhop::platform::macos
