/*
 * Finds a command's named arguments in the call body and words the failures for the page.
 * argument_value does the lookup, the typed readers in the header convert what it finds, and
 * channel_argument builds on those to turn a text into a Channel. Failures travel back as Result
 * errors; nothing here responds to the invocation, so the caller must.
 */
#include "bridge/command_arguments.h"

namespace tallyhop::bridge {

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason) {
    std::string message = "invalid args `";
    message += key;
    message += "` for command `";
    message += command;
    message += "`: ";
    message += reason;
    return message;
}

std::string state_not_managed_message(std::string_view field, std::string_view command) {
    return "state not managed for field `" + std::string(field) + "` on command `" +
           std::string(command) + "`. You must call `.manage()` before using this command";
}

Result<const nlohmann::json*> argument_value(const services::Invocation& invocation,
                                             std::string_view key, bool required) {
    const std::string& command = invocation.command;
    const auto* body = std::get_if<nlohmann::json>(&invocation.call.body);
    // A bytes body has no named members, so even an optional argument fails here instead of
    // counting as absent.
    if (body == nullptr) {
        return make_error(invalid_args_message(key, command,
                                               "command " + command + " expected a value for key " +
                                                   std::string(key) +
                                                   " but the IPC call used a bytes payload"));
    }
    if (key.empty()) {
        return make_error(invalid_args_message(
            key, command,
            "command " + command + " has an argument with no name with a non-optional value"));
    }
    const nlohmann::json* member = nullptr;
    // A body that is JSON but no object, such as an array, counts as having no members: a required
    // key is then missing and an optional one yields null.
    if (body->is_object()) {
        auto found = body->find(key);
        if (found != body->end()) {
            member = &*found;
        }
    }
    if (member == nullptr && required) {
        return make_error(invalid_args_message(
            key, command, "command " + command + " missing required key " + std::string(key)));
    }
    // The pointer leads into the invocation's own body and must not outlive it. A member holding
    // JSON null comes back as a non-null pointer, so callers have to test for that separately.
    return member;
}

Result<Channel> channel_argument(const services::Invocation& invocation, std::string_view key,
                                 ScriptEvaluator evaluate, PendingChannelData& pending) {
    auto text = required_string(invocation, key);
    if (!text) {
        return text.error();
    }
    auto id = Channel::parse_id(*text);
    if (!id) {
        return make_error(invalid_args_message(key, invocation.command, id.error().message));
    }
    return Channel(*id, std::move(evaluate), pending);
}

}  // namespace tallyhop::bridge
