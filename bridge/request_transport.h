// The "ipc" scheme: one HTTP-style request in, one response out (none for a wrong key).
#pragma once

#include <functional>
#include <string_view>

#include "base/result.h"
#include "bridge/key_check.h"
#include "ipc/bridge_call.h"
#include "platform/platform.h"

namespace tallyhop::bridge {

// Reads a POST into a call, step by step; the first failing step's message is the error.
Result<ipc::BridgeCall> parse_request(const platform::SchemeRequest& request);

// The response that carries a call's result to the page.
platform::SchemeResponse response_for(const ipc::CallResult& result);
// The same, taking the result's text rather than copying it.
platform::SchemeResponse response_for(ipc::CallResult&& result);

class RequestTransport {
public:
    explicit RequestTransport(KeyCheck key_check);

    void handle(const platform::PageCaller& caller, const platform::SchemeRequest& request,
                platform::SchemeResponder respond) const;
    // The same, moving the request's body and headers into the call rather than copying them.
    void handle(const platform::PageCaller& caller, platform::SchemeRequest&& request,
                platform::SchemeResponder respond) const;

private:
    void handle_request(const platform::PageCaller& caller, const platform::SchemeRequest& request,
                        platform::SchemeRequest* owned, platform::SchemeResponder respond) const;

    KeyCheck m_key_check;
};

}  // namespace tallyhop::bridge
