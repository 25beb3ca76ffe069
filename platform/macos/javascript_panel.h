// The page's alert(), confirm() and prompt() as the window-modal sheets the macOS backend shows,
// worked out without AppKit: the texts, the buttons in AppKit's order (the first is the default,
// Return), and the answer WebKit's completion handler takes for the button the user chose.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyhop::platform::macos {

enum class PanelKind { alert, confirm, prompt };

struct PanelPlan {
    // Names the site that asks, so a page cannot pass its words off as the shell's.
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    bool has_text_field = false;
    std::string default_text;
};

// The answer for WebKit: confirm takes `confirmed`, prompt takes `text` (nothing on Cancel);
// alert takes neither.
struct PanelAnswer {
    bool confirmed = false;
    std::optional<std::string> text;

    friend bool operator==(const PanelAnswer&, const PanelAnswer&) = default;
};

// `host`: the asking frame's host ("" for a page without one, such as about:blank).
PanelPlan javascript_panel(PanelKind kind, std::string_view host, std::string message,
                           std::string default_text = {});

// `button`: the index of the chosen button in the plan's order (Escape is the last, Cancel);
// `entered`: the text field's content.
PanelAnswer panel_answer(PanelKind kind, int button, std::string entered = {});

}  // namespace tallyhop::platform::macos
