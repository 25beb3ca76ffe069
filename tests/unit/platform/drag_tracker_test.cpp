// The drag steps the shell reports from what the desktop tells of a drag over the web view.
#include "platform/drag_tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tallyhop::platform {
namespace {

using Paths = std::vector<std::string>;

// One reported step, or none.
struct Seen {
    std::optional<DragStep> step;
    Paths paths;
    double x = 0;
    double y = 0;
    bool ask_for_files = false;
    bool finish = false;
};

Seen seen(const DragTracker::Next& next) {
    Seen result{std::nullopt, {}, 0, 0, next.ask_for_files, next.finish};
    if (next.report) {
        result.step = next.report->step;
        result.paths = next.report->paths;
        result.x = next.report->x;
        result.y = next.report->y;
    }
    return result;
}

void expect_step(const DragTracker::Next& next, DragStep step, const Paths& paths, double x,
                 double y) {
    const Seen got = seen(next);
    ASSERT_TRUE(got.step.has_value());
    EXPECT_EQ(*got.step, step);
    EXPECT_EQ(got.paths, paths);
    EXPECT_DOUBLE_EQ(got.x, x);
    EXPECT_DOUBLE_EQ(got.y, y);
    EXPECT_FALSE(got.ask_for_files);
}

void expect_nothing(const DragTracker::Next& next) {
    const Seen got = seen(next);
    EXPECT_FALSE(got.step.has_value());
    EXPECT_FALSE(got.ask_for_files);
    EXPECT_FALSE(got.finish);
}

const Paths files = {"/home/user/a.txt", "/home/user/b c.png"};

TEST(DragTracker, AFileDragEntersOnceItsListIsInAndDropsWithIt) {
    DragTracker drag;
    const DragTracker::Next first = drag.motion(10, 20, true);
    EXPECT_TRUE(first.ask_for_files);
    EXPECT_FALSE(first.report.has_value());
    // Motion while the list is on its way reports nothing: "enter" comes first.
    expect_nothing(drag.motion(11, 21, true));
    expect_step(drag.files_received(files), DragStep::enter, files, 11, 21);
    expect_step(drag.motion(30.5, 40.5, true), DragStep::over, files, 30.5, 40.5);
    // GTK's leave just before the drop: the drop comes before the loop turns.
    EXPECT_TRUE(drag.leave());
    const DragTracker::Next drop = drag.drop(31, 41, true);
    EXPECT_TRUE(drop.ask_for_files);
    EXPECT_FALSE(drop.report.has_value());
    expect_nothing(drag.leave_settled());
    const DragTracker::Next dropped = drag.files_received(files);
    expect_step(dropped, DragStep::drop, files, 31, 41);
    EXPECT_TRUE(dropped.finish);
    // The drag is over: nothing to leave.
    EXPECT_FALSE(drag.leave());
    expect_nothing(drag.files_received(files));
}

TEST(DragTracker, ADragWithoutFilesGoesThroughEveryStepWithAnEmptyList) {
    DragTracker drag;
    expect_step(drag.motion(1, 2, false), DragStep::enter, {}, 1, 2);
    expect_step(drag.motion(3, 4, false), DragStep::over, {}, 3, 4);
    const DragTracker::Next drop = drag.drop(5, 6, false);
    expect_step(drop, DragStep::drop, {}, 5, 6);
    EXPECT_TRUE(drop.finish);
    // The next drag starts afresh.
    expect_step(drag.motion(7, 8, false), DragStep::enter, {}, 7, 8);
}

TEST(DragTracker, ALeaveIsReportedOnceAtTheLastPosition) {
    DragTracker drag;
    drag.motion(1, 2, true);
    drag.files_received(files);
    drag.motion(50, 60, true);
    EXPECT_TRUE(drag.leave());
    EXPECT_FALSE(drag.leave()) << "one settle at a time";
    expect_step(drag.leave_settled(), DragStep::leave, files, 50, 60);
    expect_nothing(drag.leave_settled());
    EXPECT_FALSE(drag.leave());
    // Coming back is a new drag, whose list is asked for again.
    EXPECT_TRUE(drag.motion(5, 5, true).ask_for_files);
}

TEST(DragTracker, MotionAfterALeaveKeepsTheDragGoing) {
    DragTracker drag;
    drag.motion(1, 2, false);
    EXPECT_TRUE(drag.leave());
    expect_step(drag.motion(3, 4, false), DragStep::over, {}, 3, 4);
    // The settle that was waiting finds the drag back over the view; a later leave waits anew.
    EXPECT_TRUE(drag.leave());
    expect_step(drag.leave_settled(), DragStep::leave, {}, 3, 4);
}

// A drop before the list asked for at "enter" has come: the first list ends the drag with a drop,
// and a second one reports nothing rather than an "enter" after the drop.
TEST(DragTracker, ADropOvertakesTheAwaitedEnter) {
    DragTracker drag;
    EXPECT_TRUE(drag.motion(1, 2, true).ask_for_files);
    EXPECT_TRUE(drag.drop(3, 4, true).ask_for_files);
    const DragTracker::Next dropped = drag.files_received(files);
    expect_step(dropped, DragStep::drop, files, 3, 4);
    EXPECT_TRUE(dropped.finish);
    expect_nothing(drag.files_received(files));
}

// A drag that left before its list came: the next drag, without files, is reported in full.
TEST(DragTracker, AListNeverReceivedDoesNotHoldUpTheNextDrag) {
    DragTracker drag;
    EXPECT_TRUE(drag.motion(1, 2, true).ask_for_files);
    EXPECT_TRUE(drag.leave());
    expect_step(drag.leave_settled(), DragStep::leave, {}, 1, 2);
    expect_step(drag.motion(5, 6, false), DragStep::enter, {}, 5, 6);
    expect_step(drag.motion(7, 8, false), DragStep::over, {}, 7, 8);
}

}  // namespace
}  // namespace tallyhop::platform
