#include "bridge/key_check.h"

#include <cstdio>

namespace tallyhop::bridge {

KeyCheck::KeyCheck(const InvokeKey& key, CallHandoff handoff)
    : m_key(key), m_handoff(std::move(handoff)) {}

bool KeyCheck::operator()(ipc::BridgeCall call, const platform::PageCaller& caller,
                          ipc::Responder respond) const {
    if (!m_key.matches(call.invoke_key)) {
        // Neither key is printed: the expected one is the secret, and the presented one may be a
        // near miss of it.
        std::fputs("tallyhop: dropped a page call with a wrong invoke key\n", stderr);
        return false;
    }
    m_handoff(std::move(call), caller.webview_label, caller.window_label, std::move(respond));
    return true;
}

}  // namespace tallyhop::bridge
