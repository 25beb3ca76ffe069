#include "platform/macos/javascript_panel.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

TEST(MacJavaScriptPanel, EachKindHasItsButtonsAndNamesTheAskingSite) {
    auto alert = javascript_panel(PanelKind::alert, "tallyhop.app", "Saved.");
    EXPECT_EQ(alert.title, "The page at tallyhop.app says:");
    EXPECT_EQ(alert.message, "Saved.");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_FALSE(alert.has_text_field);

    auto confirm = javascript_panel(PanelKind::confirm, "www.tallyhop.app", "Delete this?");
    EXPECT_EQ(confirm.title, "The page at www.tallyhop.app says:");
    EXPECT_EQ(confirm.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_FALSE(confirm.has_text_field);

    auto prompt = javascript_panel(PanelKind::prompt, "", "Name?", "Untitled");
    EXPECT_EQ(prompt.title, "This page says:");
    EXPECT_EQ(prompt.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_TRUE(prompt.has_text_field);
    EXPECT_EQ(prompt.default_text, "Untitled");
}

TEST(MacJavaScriptPanel, OnlyOkConfirmsAndOnlyOkGivesThePromptsText) {
    struct Case {
        PanelKind kind;
        int button;
        PanelAnswer expected;
    };
    const Case cases[] = {
        {PanelKind::alert, 0, {false, std::nullopt}},
        {PanelKind::confirm, 0, {true, std::nullopt}},
        {PanelKind::confirm, 1, {false, std::nullopt}},
        {PanelKind::prompt, 0, {true, std::string("typed")}},
        {PanelKind::prompt, 1, {false, std::nullopt}},
        // A sheet ended some other way (its window closed) counts as Cancel.
        {PanelKind::confirm, -1, {false, std::nullopt}},
        {PanelKind::prompt, -1, {false, std::nullopt}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel_answer(c.kind, c.button, "typed"), c.expected)
            << static_cast<int>(c.kind) << " " << c.button;
    }
    // An empty entry is still an answer, not a Cancel.
    EXPECT_EQ(panel_answer(PanelKind::prompt, 0, "").text, std::optional<std::string>(""));
}

}  // namespace
}  // namespace tallyhop::platform::macos
