// The "window" and "webview" services: read-only getters of the open windows, maximize toggling,
// window dragging and printing, with the page scripts that route the page's drag handles and
// print function through the bridge. Window work happens on the main thread.
#pragma once

#include "services/command_service.h"
#include "services/service_context.h"

namespace tallyhop::services {

// The attribute that marks an element as a handle for moving the window.
inline constexpr std::string_view drag_region_attribute = "tallyhop-drag-region";

// Commands that concern one window take "label"; without it they act on the calling window.
class WindowService : public CommandService {
public:
    explicit WindowService(ServiceContext& app);
    std::string_view name() const override { return "window"; }
    // DragRegionScript.
    std::string page_script() const override;

private:
    ServiceContext& m_app;
};

class WebviewService : public CommandService {
public:
    explicit WebviewService(ServiceContext& app);
    std::string_view name() const override { return "webview"; }
    // Replaces window.print with a bridge call.
    std::string page_script() const override;

private:
    ServiceContext& m_app;
};

}  // namespace tallyhop::services
