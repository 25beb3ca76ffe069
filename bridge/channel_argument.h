// A channel argument of a command: a text "__CHANNEL__:<id>" naming the page callback that
// receives the channel's messages.
#pragma once

#include <string_view>

#include "base/result.h"
#include "bridge/channel.h"
#include "ipc/invocation.h"

namespace tallyhop::bridge {

// The channel sends through `evaluate` and parks large messages in `pending`.
Result<Channel> channel_argument(const ipc::Invocation& invocation, std::string_view key,
                                 ScriptEvaluator evaluate, PendingChannelData& pending);

}  // namespace tallyhop::bridge
