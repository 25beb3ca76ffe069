/*
 * Admits a page call and passes it on as an Invocation; a refusal is answered at once with the
 * authorization's message and reaches no service.
 */
#include "services/call_dispatcher.h"

namespace tallyhop::services {

void CallDispatcher::dispatch(ipc::BridgeCall call, std::string webview_label,
                              std::string window_label, ipc::Responder respond) const {
    // This must come first: it uses the call and labels that are moved away below.
    auto admission = m_authorization.admit(call, webview_label, window_label);
    if (!admission) {
        respond(ipc::CallResult::error_message(admission.error().message));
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
