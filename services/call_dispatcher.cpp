#include "services/call_dispatcher.h"

#include "bridge/page_json.h"
#include "ipc/protocol_names.h"

namespace tallyhop::services {

void CallDispatcher::dispatch(ipc::BridgeCall call, std::string webview_label,
                              std::string window_label, ipc::Responder respond) const {
    auto admission = m_authorization.admit(call, webview_label, window_label);
    if (!admission) {
        respond(ipc::CallResult::error_message(admission.error().message));
        return;
    }
    // Admitted: now the arguments' value is built, once, for the command to read (the channel
    // fetch reads only its header; a command that passes its arguments on keeps the text).
    bool reads_arguments =
        call.command != ipc::names::channel_data_fetch_command &&
        m_services.reads_arguments(admission->name.service, admission->name.command);
    if (auto body = reads_arguments ? bridge::read_body_value(call.body) : Result<void>(); !body) {
        respond(ipc::CallResult::error_message(body.error().message));
        return;
    }
    ipc::Invocation invocation;
    invocation.command = admission->name.command;
    invocation.call = std::move(call);
    invocation.webview_label = std::move(webview_label);
    invocation.window_label = std::move(window_label);
    invocation.scopes = std::move(admission->scopes);
    invocation.respond = std::move(respond);
    m_services.dispatch(admission->name.service, invocation);
}

}  // namespace tallyhop::services
