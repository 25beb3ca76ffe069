// The bridge's page scripts, injected at document start into the top frame of every page, filled
// in from their templates (base/script_template.h). The sender script is filled once per process
// with the invoke key; the rest per web view.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/invoke_key.h"

namespace tallyhop::bridge {

struct PageScriptOptions {
    std::string window_label;
    std::string webview_label;
    // Freezes the page's Object.prototype before the core defines anything.
    bool freeze_prototype = false;
    // The registered services' scripts.
    std::vector<std::string> service_scripts;
};

class PageScripts {
public:
    // Builds the sender script around `key`; kept for the life of the process.
    explicit PageScripts(const InvokeKey& key);

    // In order: the bridge object, the sender, the metadata, the core, then the services'
    // scripts. window.ipc itself is the platform web view's: it alone knows which
    // frame may reach its message handler.
    std::vector<std::string> document_start_scripts(const PageScriptOptions& options) const;

    const std::string& sender() const { return m_sender; }

private:
    std::string m_sender;
};

}  // namespace tallyhop::bridge
