// The gate both transports share: a call with the wrong invoke key is dropped unanswered (its
// promise never settles) with one line on standard error; any other call goes on to
// authorization and dispatch with the transport's responder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/invoke_key.h"
#include "ipc/bridge_call.h"
#include "ipc/responder.h"
#include "platform/platform.h"

namespace tallyhop::bridge {

// Authorization and dispatch: answers the call through the responder exactly once. The labels are
// the calling web view's and its window's, as the platform reported them with the call.
using CallHandoff = std::function<void(ipc::BridgeCall call, std::string webview_label,
                                       std::string window_label, ipc::Responder respond)>;

class KeyCheck {
public:
    // `key` must outlive the check.
    KeyCheck(const InvokeKey& key, CallHandoff handoff);

    // Whether `presented` is the invoke key. Nothing is written.
    bool accepts(std::string_view presented) const { return m_key.matches(presented); }

    // Returns false when the call was dropped.
    bool operator()(ipc::BridgeCall call, const platform::PageCaller& caller,
                    ipc::Responder respond) const;

private:
    const InvokeKey& m_key;
    CallHandoff m_handoff;
};

}  // namespace tallyhop::bridge
