/*
 * Describes a JavaScript dialog as plain data and later turns the chosen button back into an
 * answer. The two functions share a convention: javascript_panel puts OK at index 0 for every
 * kind, and panel_answer relies on that, so the button order must change in both.
 */
#include "platform/macos/javascript_panel.h"

namespace tallyhop::platform::macos {

PanelPlan javascript_panel(PanelKind kind, std::string_view host, std::string message,
                           std::string default_text) {
    PanelPlan plan;
    plan.title = host.empty() ? std::string("This page says:")
                              : "The page at " + std::string(host) + " says:";
    plan.message = std::move(message);
    switch (kind) {
        case PanelKind::alert:
            plan.buttons = {"OK"};
            break;
        case PanelKind::confirm:
            plan.buttons = {"OK", "Cancel"};
            break;
        case PanelKind::prompt:
            plan.buttons = {"OK", "Cancel"};
            plan.has_text_field = true;
            plan.default_text = std::move(default_text);
            break;
    }
    return plan;
}

PanelAnswer panel_answer(PanelKind kind, int button, std::string entered) {
    PanelAnswer answer;
    // Every index other than 0 counts as not confirmed.
    const bool ok = button == 0;
    switch (kind) {
        case PanelKind::alert:
            break;
        case PanelKind::confirm:
            answer.confirmed = ok;
            break;
        case PanelKind::prompt:
            answer.confirmed = ok;
            // OK on an empty field gives an empty string, which stays distinct from the missing
            // text of a cancelled prompt.
            if (ok) {
                answer.text = std::move(entered);
            }
            break;
    }
    return answer;
}

}  // namespace tallyhop::platform::macos
