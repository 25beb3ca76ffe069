#include "bridge/page_scripts.h"

#include <embedded/bridge_scripts.h>

#include "config/build_settings.h"
#include "ipc/protocol_names.h"
#include "ipc/respond.h"

namespace tallyhop::bridge {

std::string fill_placeholders(std::string_view text,
                              const std::vector<std::pair<std::string_view, std::string>>& values) {
    std::string filled;
    filled.reserve(text.size());
    std::size_t position = 0;
    for (const auto& [placeholder, value] : values) {
        std::size_t found = text.find(placeholder, position);
        if (found == std::string_view::npos) {
            continue;
        }
        filled.append(text.substr(position, found - position));
        filled += value;
        position = found + placeholder.size();
    }
    filled.append(text.substr(position));
    return filled;
}

PageScripts::PageScripts(const InvokeKey& key)
    : m_sender(fill_placeholders(
          embedded::bridge_sender_js,
          {
              {"__MESSAGE_ENCODER__", std::string(embedded::bridge_message_encoder_js)},
              {"__OS_NAME__", ipc::json_text(build::os_name)},
              {"__CHANNEL_FETCH_COMMAND__", ipc::json_text(ipc::names::channel_data_fetch_command)},
              {"__INVOKE_KEY__", ipc::json_text(key.reveal())},
          })) {}

std::vector<std::string> PageScripts::document_start_scripts(
    const PageScriptOptions& options) const {
    std::vector<std::string> scripts;
    scripts.reserve(4 + options.webview_scripts.size() + options.service_scripts.size());
    scripts.emplace_back(embedded::bridge_object_js);
    scripts.push_back(m_sender);
    scripts.push_back(
        fill_placeholders(embedded::bridge_metadata_js,
                          {{"__WINDOW_LABEL__", ipc::json_text(options.window_label)},
                           {"__WEBVIEW_LABEL__", ipc::json_text(options.webview_label)}}));
    scripts.push_back(
        fill_placeholders(embedded::bridge_core_js,
                          {{"/* __FREEZE_PROTOTYPE__ */",
                            options.freeze_prototype ? "Object.freeze(Object.prototype);" : ""}}));
    scripts.insert(scripts.end(), options.webview_scripts.begin(), options.webview_scripts.end());
    scripts.insert(scripts.end(), options.service_scripts.begin(), options.service_scripts.end());
    return scripts;
}

}  // namespace tallyhop::bridge
