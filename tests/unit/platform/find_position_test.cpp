// The find bar's count: the first match after a search, steps that wrap, "No matches".
#include "platform/find_position.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

TEST(FindPosition, StepsWrapAtBothEnds) {
    // Each case: the count, then the steps ('n' next, 'p' previous), then the text after each.
    struct Case {
        std::uint64_t count;
        std::string steps;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {12, "nn", {"2 of 12", "3 of 12"}},      {3, "nnn", {"2 of 3", "3 of 3", "1 of 3"}},
        {3, "pp", {"3 of 3", "2 of 3"}},         {1, "np", {"1 of 1", "1 of 1"}},
        {0, "np", {"No matches", "No matches"}}, {5000, "p", {"1000 of 1000+"}},
    };
    for (const Case& c : cases) {
        FindPosition position;
        position.start(false);
        position.counted(c.count);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i] == 'n' ? position.next() : position.previous();
            EXPECT_EQ(position.status_text(), c.texts[i]) << c.count << " " << c.steps << " " << i;
        }
    }
}

TEST(FindPosition, TextShowsOnlyOnceCountedAndForASearch) {
    FindPosition position;
    EXPECT_EQ(position.status_text(), "");
    position.counted(4);  // a count arriving with no search is stale
    EXPECT_EQ(position.status_text(), "");

    position.start(false);
    EXPECT_EQ(position.status_text(), "");  // not counted yet
    position.counted(4);
    EXPECT_EQ(position.status_text(), "1 of 4");
    position.next();
    position.next();
    position.next();
    position.counted(2);  // the page changed under the search: the position stays inside
    EXPECT_EQ(position.status_text(), "2 of 2");

    position.start(false);  // a new text starts at its first match
    position.counted(7);
    EXPECT_EQ(position.status_text(), "1 of 7");

    position.start(true);  // an empty text is no search
    position.counted(3);
    EXPECT_EQ(position.status_text(), "");
}

}  // namespace
}  // namespace tallyhop::platform
