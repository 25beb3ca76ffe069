#include "platform/macos/close_question.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

TEST(MacCloseQuestion, ADestroyWhileAskedIsTheYesAndOtherwiseClosesAtOnce) {
    CloseQuestion question;
    // The core lets the close go ahead: AppKit closes the window, no refusal sound.
    question.begin();
    EXPECT_FALSE(question.destroy());
    EXPECT_TRUE(question.end());
    // A page listener keeps the window open.
    question.begin();
    EXPECT_FALSE(question.end());
    // The core closes the window of its own accord (a window command).
    EXPECT_TRUE(question.destroy());
    // A yes does not carry over into the next question.
    question.begin();
    question.destroy();
    question.end();
    question.begin();
    EXPECT_FALSE(question.end());
}

}  // namespace
}  // namespace tallyhop::platform::macos
