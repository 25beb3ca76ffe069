/*
 * Builds the scripts for a page's document start by filling placeholders in embedded templates.
 * The sender script is the same for each page, so the constructor fills it once and
 * document_start_scripts copies it; the labels and the freeze choice are filled in on each call.
 */
#include "bridge/page_scripts.h"

#include <embedded/bridge_scripts.h>

#include "base/script_template.h"
#include "config/build_settings.h"
#include "ipc/protocol_names.h"

namespace tallyhop::bridge {

// m_sender holds the revealed invoke key in its text, so it needs the same care as the key.
PageScripts::PageScripts(const InvokeKey& key)
    : m_sender(expect_script(fill_script(
          embedded::bridge_sender_js,
          {
              {"__MESSAGE_ENCODER__", ScriptValue::code(embedded::bridge_message_encoder_js)},
              {"__INVOKE_KEY__", ScriptValue::text(key.reveal())},
          }))) {}

std::vector<std::string> PageScripts::document_start_scripts(
    const PageScriptOptions& options) const {
    std::vector<std::string> scripts;
    // Four fixed scripts come first: object, sender, metadata and core.
    scripts.reserve(4 + options.service_scripts.size());
    scripts.emplace_back(embedded::bridge_object_js);
    scripts.push_back(m_sender);
    scripts.push_back(expect_script(
        fill_script(embedded::bridge_metadata_js,
                    {{"__WINDOW_LABEL__", ScriptValue::text(options.window_label)},
                     {"__WEBVIEW_LABEL__", ScriptValue::text(options.webview_label)}})));
    scripts.push_back(expect_script(fill_script(
        embedded::bridge_core_js,
        {{"/* __FREEZE_PROTOTYPE__ */",
          ScriptValue::code(options.freeze_prototype ? "Object.freeze(Object.prototype);"
                                                     : "")}})));
    // Service scripts go last, in the order given, after the bridge's own.
    scripts.insert(scripts.end(), options.service_scripts.begin(), options.service_scripts.end());
    return scripts;
}

}  // namespace tallyhop::bridge
