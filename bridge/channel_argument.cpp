#include "bridge/channel_argument.h"

#include "ipc/arguments.h"

namespace tallyhop::bridge {

Result<Channel> channel_argument(const ipc::Invocation& invocation, std::string_view key,
                                 ScriptEvaluator evaluate, PendingChannelData& pending) {
    auto text = TRY(ipc::required_string(invocation, key));
    auto id = Channel::parse_id(text);
    if (!id) {
        return make_error(ipc::invalid_args_message(key, invocation.command, id.error().message));
    }
    return Channel(*id, std::move(evaluate), pending);
}

}  // namespace tallyhop::bridge
